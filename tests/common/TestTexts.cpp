/*
 * Repeats the alphabet: length 28 gives "a" to "z", then "ab".
 */
#include "TestTexts.h"

namespace TestTexts {

QString letters(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        text.append(QChar(char16_t(u'a' + i % 26)));
    return text;
}

} // namespace TestTexts
