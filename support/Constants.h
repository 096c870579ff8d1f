/*
 * Each constant is an inline variable, so all files that include this header share one object per
 * name.
 */
#pragma once

#include <QString>

// Text constants shared by the program.
namespace Constants {

inline const QString EXTENSION = QStringLiteral(".txt");
inline const QString COLON_SPACE = QStringLiteral(": ");
inline const QString COLON = QStringLiteral(":");
inline const QString SPACE = QStringLiteral(" ");
// BLANK holds the same single space as SPACE.
inline const QString BLANK = QStringLiteral(" ");
inline const QString NEWLINE = QStringLiteral("\n");
inline const QString TAB = QStringLiteral("\t");
inline const QString UNDERSCORE = QStringLiteral("_");
inline const QString EQUALS = QStringLiteral("=");

} // namespace Constants
