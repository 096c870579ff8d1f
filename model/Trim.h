#pragma once

#include <QString>
#include <QStringView>

// The one trim of the program: removes every leading and trailing character
// whose code is U+0020 or below. QString::trimmed() differs (it strips U+00A0
// and keeps U+0001..U+0008), so nothing here uses it.
namespace Trim {

// A character the trim removes: U+0020 or below.
bool isBlankChar(QChar c);
QString trim(const QString &text);
// Only the leading part of the same rule.
QString trimLeading(const QString &text);
// True when trim() would give the empty text (no copy made).
bool isBlank(QStringView text);

} // namespace Trim
