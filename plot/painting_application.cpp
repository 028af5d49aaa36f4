#include "plot/painting_application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

namespace orvane {

void EnsurePaintingApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    // A tool that only writes files must not need, or try to reach, a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orvane";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);  // lives until the program ends
}

}  // namespace orvane
