#pragma once

#include <QString>

// A path or a name for a message, a window title or a log line, on one line
// and with nothing hidden or disguised: each control character (line breaks
// among them), each format character (the bidirectional marks, embeddings,
// overrides and isolates that can show a name reversed, zero-width
// characters, the byte-order mark), the line and paragraph separators, each
// stray surrogate and each blank at either end (the characters up to U+0020
// that a trim takes away) as a backslash, "u" and four hex digits ("U" and
// eight beyond U+FFFF). Blanks inside stay as they are. The texts of the
// text table that a message puts around it are not for this: a translation
// may need such a character.
namespace PrintableText {

QString of(const QString &text);

} // namespace PrintableText
