#include "ui/qt/qt_folder_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QUrl>

#include "ui/qt/qt_application.h"

namespace ui::qt {

std::optional<std::string> RunFolderChooser(const std::string& start,
                                            const std::vector<std::string>& recent,
                                            const std::string& notice) {
    EnsureApplication();
    QFileDialog dialog(nullptr, QStringLiteral("Open an issue - Glimmora reader"));
    // Qt's own dialog, so that the notice line and the side bar are there on
    // every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Open"));
    dialog.setDirectory(QString::fromStdString(start));

    // The issues read lately first, one click each, then the usual places.
    QList<QUrl> side;
    QStringList history;
    for (const std::string& folder : recent) {
        side << QUrl::fromLocalFile(QString::fromStdString(folder));
        history << QString::fromStdString(folder);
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

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::cleanPath(chosen.first()).toStdString();
}

}  // namespace ui::qt
