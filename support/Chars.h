/*
 * Single characters named for use across the program.
 */
#pragma once

#include <QChar>
#include <QDir>

// Character constants shared by the program.
namespace Chars {

inline constexpr QChar underscore = u'_';
inline constexpr QChar backslash = u'\\';
inline constexpr QChar space = u' ';
inline constexpr QChar period = u'.';
inline constexpr QChar colon = u':';
inline constexpr QChar comma = u',';
inline constexpr QChar equals = u'=';
inline constexpr QChar slash = u'/';
inline constexpr QChar tab = u'\t';
inline constexpr QChar LF = u'\n';
inline constexpr QChar CR = u'\r';
inline constexpr QChar openAngle = u'<';
inline constexpr QChar closeAngle = u'>';
inline constexpr QChar openSquare = u'[';
inline constexpr QChar closeSquare = u']';
// The platform's own separator, "\" on Windows and "/" elsewhere, unlike slash, which is always
// "/".
inline const QChar fileSeparator = QDir::separator();

} // namespace Chars
