#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The six substitution tokens. Only "<date>", "<time>" and "<sortable_date>"
// have values; the other three are recognised and left alone.
namespace SubstitutionTokens {

inline const QString DATE = QStringLiteral("<date>");
inline const QString TIME = QStringLiteral("<time>");
inline const QString START_TIME = QStringLiteral("<start_time>");
inline const QString START_DATE = QStringLiteral("<start_date>");
inline const QString FILENAME = QStringLiteral("<filename>");
inline const QString SORTABLE_DATE = QStringLiteral("<sortable_date>");

// The six, in this order (safe to call during static initialisation).
QStringList tokens();
// Exact, case-sensitive, untrimmed.
bool isSubstitutionToken(const QString &text);
// Whether any of the six occurs anywhere in the text: a text without one
// has no token to replace, and a scan for "<" costs little even over
// megabytes.
bool occursIn(QStringView text);

} // namespace SubstitutionTokens
