/*
 * Applies isBlankChar's code rule to trim both ends, trim the front only, or test for blankness.
 */
#include "Trim.h"

namespace Trim {

bool isBlankChar(QChar c)
{
    return c.unicode() <= 0x20;
}

QString trim(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlankChar(text.at(start)))
        ++start;
    while (end > start && isBlankChar(text.at(end - 1)))
        --end;
    // When nothing is removed the argument is returned as it is, without building a substring.
    if (start == 0 && end == text.size())
        return text;
    return text.mid(start, end - start);
}

QString trimLeading(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlankChar(text.at(start)))
        ++start;
    return start == 0 ? text : text.mid(start);
}

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!isBlankChar(c))
            return false;
    }
    // The empty text counts as blank.
    return true;
}

} // namespace Trim
