/*
 * Polls from the event loop every 10 ms for an active modal widget, then runs the step on it.
 */
#include "ModalStep.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

void ModalStep::whenModal(std::function<void(QWidget *)> step, int triesLeft)
{
    QTimer::singleShot(10, qApp, [step, triesLeft]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            step(modal);
            // Closes only a dialog still active after the step; one the step already closed is
            // left alone.
            if (QApplication::activeModalWidget() == modal)
                modal->close();
            return;
        }
        if (triesLeft > 0)
            whenModal(step, triesLeft - 1);
    });
}
