#pragma once

#include <QString>

// A value for a message or a log line, on one line and with nothing hidden:
// each control character (line breaks among them), each stray surrogate and
// each blank at either end (the characters up to U+0020 that a trim takes
// away) as a backslash, "u" and four hex digits. Blanks inside stay as they
// are.
namespace PrintableText {

QString of(const QString &text);

} // namespace PrintableText
