/*
 * Shared QString constants for punctuation and separators; being inline variables, each has one
 * instance across all translation units.
 */
#pragma once

#include <QDir>
#include <QString>

// Punctuation as texts, plus the platform's file and line separators.
namespace Strings {

inline const QString underscore = QStringLiteral("_");
inline const QString backslash = QStringLiteral("\\");
inline const QString blank = QStringLiteral(" ");
// The same text as blank.
inline const QString space = QStringLiteral(" ");
inline const QString period = QStringLiteral(".");
inline const QString colon = QStringLiteral(":");
inline const QString comma = QStringLiteral(",");
inline const QString equals = QStringLiteral("=");
inline const QString slash = QStringLiteral("/");
inline const QString tab = QStringLiteral("\t");
inline const QString periodPlus = QStringLiteral(". ");
inline const QString colonPlus = QStringLiteral(": ");
inline const QString commaPlus = QStringLiteral(", ");
inline const QString LF = QStringLiteral("\n");
inline const QString CR = QStringLiteral("\r");
inline const QString openAngle = QStringLiteral("<");
inline const QString closeAngle = QStringLiteral(">");
inline const QString openSquare = QStringLiteral("[");
inline const QString closeSquare = QStringLiteral("]");
// The platform's native separator, '\\' on Windows and '/' elsewhere, unlike slash, which is
// always '/'.
inline const QString fileSeparator = QString(QDir::separator());
// The same text as LF.
inline const QString newline = QStringLiteral("\n");

} // namespace Strings
