// The desktop driver's folder chooser: Qt's folder dialog opened in the
// folder asked for, the recent folders first in its side bar, the reason a
// folder was refused shown in it; the folder (or archive) chosen, or nothing
// on cancel; the issues of one archive listed by title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "ui/qt/qt_application.h"
#include "ui/qt/qt_folder_chooser.h"

namespace {

// Acts on the chooser once it is up.
void WhenChooserIsUp(std::function<void(QFileDialog*)> act) {
    // RunFolderChooser returns only when the dialog is closed, so this has to be called before it;
    // the timer then polls every 10 ms from inside the dialog's own event loop. The timer has no
    // parent and frees itself once it has fired for a visible dialog.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        // Stopped before act runs, so that a later tick cannot act on the dialog twice. Deletion
        // is put off because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start(10);
}

TEST(FolderChooser, OpensAtTheStartWithTheRecentFoldersAndTheNotice) {
    ui::qt::EnsureApplication();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string start = QDir(root.path()).filePath("start").toStdString();
    const std::string other = QDir(root.path()).filePath("other").toStdString();
    // Both folders are made on disk first, so that the dialog can open in one and move to the
    // other.
    QDir().mkpath(QString::fromStdString(start));
    QDir().mkpath(QString::fromStdString(other));

    QString seenDirectory, seenNotice;
    QList<QUrl> seenSide;
    WhenChooserIsUp([&](QFileDialog* dialog) {
        seenDirectory = dialog->directory().absolutePath();
        seenSide = dialog->sidebarUrls();
        if (auto* notice = dialog->findChild<QLabel*>(QStringLiteral("notice")))
            seenNotice = notice->text();
        // Leaving the start folder makes the answer differ from it, so the test tells a real
        // choice from the start folder handed back.
        dialog->setDirectory(QString::fromStdString(other));
        // QFileDialog::accept is protected but QDialog::accept is public; the call is virtual, so
        // the file dialog's own accept still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    // The start folder comes second in the recent list, so the side bar checks below also prove
    // that the given order is kept.
    auto chosen = ui::qt::RunFolderChooser(start, {other, start}, "That folder holds no issue.");
    EXPECT_EQ(seenDirectory.toStdString(), start);
    ASSERT_GE(seenSide.size(), 2);
    EXPECT_EQ(seenSide[0].toLocalFile().toStdString(), other);
    EXPECT_EQ(seenSide[1].toLocalFile().toStdString(), start);
    EXPECT_EQ(seenNotice.toStdString(), "That folder holds no issue.");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, other);
}

TEST(FolderChooser, CancelGivesNothingAndNoNoticeIsShownWithoutOne) {
    ui::qt::EnsureApplication();
    // Starts as true, so the test fails if the callback never ran.
    bool hadNotice = true;
    WhenChooserIsUp([&](QFileDialog* dialog) {
        hadNotice = dialog->findChild<QLabel*>(QStringLiteral("notice")) != nullptr;
        dialog->reject();
    });
    EXPECT_FALSE(ui::qt::RunFolderChooser(QDir::tempPath().toStdString(), {}, "").has_value());
    EXPECT_FALSE(hadNotice);
}

TEST(FolderChooser, AnArchiveIsChosenLikeAFolder) {
    ui::qt::EnsureApplication();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString archive = QDir(root.path()).filePath("GLIM12.ZIP");
    // An empty file is enough for the chooser; the temporary QFile closes it at the end of the
    // statement.
    QFile(archive).open(QIODevice::WriteOnly);
    WhenChooserIsUp([&](QFileDialog* dialog) {
        dialog->selectFile(archive);
        static_cast<QDialog*>(dialog)->accept();
    });
    auto chosen = ui::qt::RunFolderChooser(root.path().toStdString(), {}, "");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, archive.toStdString());
}

TEST(FolderChooser, SeveralIssuesOfAnArchiveAreListedByTitle) {
    ui::qt::EnsureApplication();
    QStringList shown;
    // The same polling as in WhenChooserIsUp, but for a QInputDialog, which that helper's cast
    // would turn down.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        shown = dialog->comboBoxItems();
        // value(1) gives an empty string when fewer than two items are listed, where an index
        // would be out of range.
        dialog->setTextValue(shown.value(1));
        dialog->accept();
    });
    timer->start(10);
    // Entries and titles pair up by position. The label is the title, two spaces and the part
    // after the colon: "/a/TWO.ZIP:GLIM12" with "Issue 12" becomes "Issue 12  (GLIM12)". The
    // answer is the whole entry, not the label.
    auto chosen = ui::qt::RunIssueList({"/a/TWO.ZIP:GLIM12", "/a/TWO.ZIP:SPRING/GLIM13"},
                                       {"Issue 12", "Issue 13"}, "");
    EXPECT_EQ(shown, (QStringList{"Issue 12  (GLIM12)", "Issue 13  (SPRING/GLIM13)"}));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, "/a/TWO.ZIP:SPRING/GLIM13");
}

// The windows belong to the desktop entry glimmora.desktop.
TEST(FolderChooser, TheProgramNamesTheDesktopEntry) {
    ui::qt::EnsureApplication();
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "glimmora");
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "glimmora");
}

}  // namespace
