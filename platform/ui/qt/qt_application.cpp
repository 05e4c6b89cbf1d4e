#include "ui/qt/qt_application.h"

#include <QApplication>
#include <QGuiApplication>
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ui::qt {
namespace {

// The program's name as started (its first argument), which the C library
// keeps from the start; no stream is opened for it, since a file stream would
// set up the C++ locale at every start.
std::string ProgramName() {
    const char* first = program_invocation_name;
    return first && *first ? std::string(first) : std::string("glimmora");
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
