#pragma once

class QApplication;

namespace BenchApplication {

// The one application object of the benchmark program, made on first use
// (offscreen unless QT_QPA_PLATFORM says otherwise). Every benchmark that
// needs widgets asks here, so whichever runs first makes it for all.
QApplication &instance();

} // namespace BenchApplication
