#pragma once

#include <QString>

namespace TestTexts {

// One unbroken line of the given length: "abc…xyzabc…", no blank to break at.
QString letters(qsizetype length);

} // namespace TestTexts
