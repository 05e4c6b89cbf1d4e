/*
 * Creates one offscreen application at the first call, unless the process already has one.
 */
#include "gdi/qt_app.h"

#include <QGuiApplication>

namespace gdi {

void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    // Qt keeps referring to argc and argv, so they must outlive the application.
    static int argc = 3;
    static char name[] = "glimmora";
    static char platformFlag[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformFlag, platform, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace gdi
