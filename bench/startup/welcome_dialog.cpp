// The yardstick for the reader's start-up: a Qt Widgets program that builds
// the reader's welcome dialog directly, with what the reader shows in it: the
// dialog of 405 x 271 pixels and its caption, the read-only text box with the
// issue's INTRO.TXT, the "&Ok" and "&Print" buttons, the black frame with the
// five banner icons, the centred static text, the program icon, the 8-point
// "MS Sans Serif" of fonts-wine (else the system's sans serif), the grey
// Windows look. It is started in the issue folder and writes a line to
// descriptor 3 once the dialog is shown, as the reader's transcript does.
//
//   bench_welcome_dialog ICON_FOLDER [REMOTE]
//
// With REMOTE (the music remote) it starts "REMOTE 1.MOD" first, as the
// reader starts its music: one posix_spawn into a session of its own, the
// standard streams on /dev/null, nothing else of this program's.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>

#include "ui/qt/qt_icon.h"

namespace {

// Dialog units of the 8-point font (6 x 13 pixels a character cell) to pixels.
QRect Units(int x, int y, int w, int h) {
    return QRect(x * 6 / 4, y * 13 / 8, w * 6 / 4, h * 13 / 8);
}

QPixmap Icon(const QString& folder, const char* name) {
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::ReadOnly)) return QPixmap();
    QByteArray data = file.readAll();
    return QPixmap::fromImage(
        ui::qt::DecodeIcon(reinterpret_cast<const unsigned char*>(data.constData()), data.size()));
}

QFont DialogFont() {
    int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/wine/ms_sans_serif.ttf"));
    if (id < 0)
        id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
    QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    QFont font(families.isEmpty() ? QStringLiteral("Sans Serif") : families.first());
    font.setStyleStrategy(QFont::PreferBitmap);
    font.setPointSize(8);
    return font;
}

QPalette Grey() {
    const QColor face(0xC0, 0xC0, 0xC0);
    QPalette p(face, face);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    return p;
}

void StartRemote(const char* remote) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    for (int stream = 0; stream < 3; ++stream)
        posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_RDWR, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    char* args[] = {const_cast<char*>(remote), const_cast<char*>("1.MOD"), nullptr};
    pid_t pid = 0;
    posix_spawn(&pid, remote, &actions, &attributes, args, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) StartRemote(argv[2]);
    QApplication app(argc, argv);
    QString icons = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    app.setWindowIcon(QIcon(Icon(icons, "icon_1.ico")));
    QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
    if (style) app.setStyle(style);

    QDialog dialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setFont(DialogFont());
    dialog.setPalette(Grey());
    dialog.setWindowTitle(QStringLiteral("Welcome to this issue..."));
    dialog.setFixedSize(405, 271);

    auto* text = new QPlainTextEdit(&dialog);
    text->setGeometry(Units(3, 3, 264, 121));
    text->setReadOnly(true);
    QFile intro(QStringLiteral("INTRO.TXT"));
    if (intro.open(QIODevice::ReadOnly))
        text->setPlainText(QString::fromLatin1(intro.readAll())
                               .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    auto* ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
    ok->setGeometry(Units(140, 149, 50, 14));
    ok->setDefault(true);
    (new QPushButton(QStringLiteral("&Print"), &dialog))->setGeometry(Units(198, 149, 51, 14));
    auto* frame = new QFrame(&dialog);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setGeometry(Units(5, 133, 101, 28));
    const char* banner[] = {"icon_2.ico", "icon_3.ico", "icon_4.ico", "icon_5.ico", "icon_6.ico"};
    const int left[] = {11, 29, 49, 67, 85};
    for (int i = 0; i < 5; ++i) {
        auto* icon = new QLabel(&dialog);
        icon->setPixmap(Icon(icons, banner[i]));
        icon->setGeometry(Units(left[i], 137, 18, 20));
    }
    auto* note = new QLabel(
        QStringLiteral(
            "Some of the above information may not be relevant to the Windows version..."),
        &dialog);
    note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    note->setWordWrap(true);
    note->setGeometry(Units(126, 128, 140, 17));
    ok->setFocus();

    dialog.show();
    static const char line[] = "{\"ev\":\"dialog\"}\n";
    if (::write(3, line, sizeof line - 1) < 0) return 1;
    return app.exec();
}
