#include "ui/qt/qt_application.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace ui::qt {
namespace {

// The program's name as started, from the kernel's copy of its command line.
std::string ProgramName() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string first;
    std::getline(in, first, '\0');
    return first.empty() ? std::string("glimmora") : first;
}

}  // namespace

void EnsureApplication() {
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "the desktop driver needs a QApplication\n");
            std::exit(1);
        }
        return;
    }
    static std::string name = ProgramName();
    static char* argv[] = {name.data(), nullptr};
    static int argc = 1;
    auto* app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
    // Every window of the reader and its helpers belongs to the desktop entry
    // glimmora.desktop: the window class (X11) and the application id
    // (Wayland) name it, so that docks group the windows under its icon.
    QCoreApplication::setApplicationName(QStringLiteral("glimmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("glimmora"));
}

}  // namespace ui::qt
