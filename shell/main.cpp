#include "Brindlow.h"

#include <QApplication>

#include <memory>

// The program takes no command-line options. The start-up task runs on the
// event loop; a start-up that fails ends the process once its message was
// closed, with status 1.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Brindlow::PRODUCT_NAME);

    std::unique_ptr<Brindlow> brindlow;
    Brindlow::postStartupTask(brindlow);
    return QApplication::exec();
}
