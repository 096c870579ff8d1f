#pragma once

// For the widget tests only (it needs QtWidgets, which the common library
// does not link): everything here is inline.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ModalStep {

// Runs the step as soon as a modal dialog is up (tries for five seconds). A
// box the step left open (a failed check returns early) is closed, so a
// failure never leaves the test waiting.
inline void whenModal(std::function<void(QWidget *)> step, int triesLeft = 500)
{
    QTimer::singleShot(10, qApp, [step, triesLeft]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            step(modal);
            if (QApplication::activeModalWidget() == modal)
                modal->close();
            return;
        }
        if (triesLeft > 0)
            whenModal(step, triesLeft - 1);
    });
}

} // namespace ModalStep
