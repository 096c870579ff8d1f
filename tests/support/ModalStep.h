#pragma once

#include <functional>

class QWidget;

namespace ModalStep {

// Runs the step as soon as a modal dialog is up (tries for five seconds). A
// dialog the step left open (a failed check returns early) is closed, so a
// failure never leaves the test waiting.
void whenModal(std::function<void(QWidget *)> step, int triesLeft = 500);

} // namespace ModalStep
