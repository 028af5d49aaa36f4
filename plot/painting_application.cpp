#include "plot/painting_application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThreadPool>
#include <QtGlobal>
#include <cstdio>

namespace orvane {

namespace {

// A tool that draws pictures has no use for Qt's notes about its environment (such as a missing
// XDG_RUNTIME_DIR): only critical and fatal messages reach stderr.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

void EnsurePaintingApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    // Pictures go to files: no display is needed or reached, whatever the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    static int argc = 1;
    static char name[] = "orvane";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);  // lives until the program ends
}

void EndPaintingThreads() {
    QThreadPool::globalInstance()->waitForDone();  // also ends and removes the idle threads
}

}  // namespace orvane
