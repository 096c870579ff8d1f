/*
 * Makes the program's single QApplication on its first call and returns that same object on every
 * later call.
 */
#include "BenchApplication.h"

#include <QApplication>

namespace BenchApplication {

QApplication &instance()
{
    // Static because QApplication keeps references to argc and argv.
    static int argc = 1;
    static char name[] = "brindlow_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

} // namespace BenchApplication
