#include "ui/qt/qt_folder_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QStandardPaths>
#include <QUrl>

#include "ui/qt/qt_application.h"
#include "ui/qt/qt_own_caption.h"
#include "ui/qt/qt_window_menu.h"

namespace ui::qt {
namespace {

// A folder dialog that also takes a file: an archive or a disk image chosen
// (Open, or a double-click) ends it like a folder.
class IssueDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && QFileInfo(chosen.first()).isFile()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

// The names archives and disk images go by, in both cases.
QStringList ArchivePatterns() {
    QStringList patterns;
    for (const char* ext : {"zip", "lzh", "lha", "7z", "cab", "tar", "tgz", "gz", "xz", "bz2",
                            "iso", "img", "ima", "vfd", "dsk"}) {
        QString e = QString::fromLatin1(ext);
        patterns << "*." + e << "*." + e.toUpper();
    }
    return patterns;
}

// Where the reader draws its own captions, the chooser gets one too; its
// window menu's Close cancels the chooser. Its frame has no corner to drag
// for a new size.
void GiveOwnCaption(QDialog& dialog) {
    auto close = [&dialog] { dialog.reject(); };
    auto menu = [&dialog, close] { return PopUpWindowMenu(&dialog, {}, close, true); };
    if (FrameLaidOutWindow(&dialog, {menu, close})) dialog.setSizeGripEnabled(false);
}

}  // namespace

std::optional<std::string> RunFolderChooser(const std::string& start,
                                            const std::vector<std::string>& recent,
                                            const std::string& notice) {
    EnsureApplication();
    IssueDialog dialog(nullptr, QStringLiteral("Open an issue - Glimmora reader"));
    // Qt's own dialog, so that the notice line and the side bar are there on
    // every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setNameFilter(QStringLiteral("Issues, archives and disk images (%1)")
                             .arg(ArchivePatterns().join(QLatin1Char(' '))));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Open"));
    // An archive read last opens its folder with it selected.
    QFileInfo startInfo(QString::fromStdString(start.substr(0, start.find(':', 1))));
    if (startInfo.isFile()) {
        dialog.setDirectory(startInfo.absolutePath());
        dialog.selectFile(startInfo.fileName());
    } else {
        dialog.setDirectory(QString::fromStdString(start));
    }

    // The issues read lately first, one click each, then the usual places
    // (the side bar holds folders: an archive's stands for it).
    QList<QUrl> side;
    QStringList history;
    for (const std::string& entry : recent) {
        QFileInfo info(QString::fromStdString(entry.substr(0, entry.find(':', 1))));
        QString folder = info.isFile() ? info.absolutePath() : info.filePath();
        if (side.contains(QUrl::fromLocalFile(folder))) continue;
        side << QUrl::fromLocalFile(folder);
        history << folder;
    }
    side << QUrl::fromLocalFile(QDir::homePath());
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) side << QUrl::fromLocalFile(documents);
    dialog.setSidebarUrls(side);
    dialog.setHistory(history);

    if (!notice.empty()) {
        auto* line = new QLabel(QString::fromStdString(notice), &dialog);
        line->setWordWrap(true);
        line->setObjectName(QStringLiteral("notice"));
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(line, grid->rowCount(), 0, 1, grid->columnCount());
    }

    GiveOwnCaption(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::cleanPath(chosen.first()).toStdString();
}

std::optional<std::string> RunIssueList(const std::vector<std::string>& recent,
                                        const std::vector<std::string>& titles,
                                        const std::string& notice) {
    EnsureApplication();
    QStringList items;
    for (std::size_t i = 0; i < titles.size() && i < recent.size(); ++i) {
        // Titles may repeat: the folder inside the archive tells them apart.
        std::string inner = recent[i].substr(recent[i].find(':', 1) + 1);
        items << QString::fromStdString(titles[i] + "  (" + inner + ")");
    }
    QInputDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Open an issue - Glimmora reader"));
    dialog.setLabelText(notice.empty()
                            ? QStringLiteral("This archive holds several issues. Which one "
                                             "would you like to read?")
                            : QString::fromStdString(notice));
    dialog.setComboBoxItems(items);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setOkButtonText(QStringLiteral("&Open"));
    (void)dialog.sizeHint();  // lays the dialog out
    GiveOwnCaption(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    int chosen = static_cast<int>(items.indexOf(dialog.textValue()));
    if (chosen < 0) return std::nullopt;
    return recent[static_cast<std::size_t>(chosen)];
}

}  // namespace ui::qt
