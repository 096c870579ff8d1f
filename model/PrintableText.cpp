#include "PrintableText.h"

namespace {

bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

QString escaped(QChar c)
{
    return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

QString PrintableText::of(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && isTrimmed(text.at(first)))
        ++first;
    qsizetype end = text.size();
    while (end > first && isTrimmed(text.at(end - 1)))
        --end;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) {
            result += c;
            result += text.at(++i);
        } else if (i < first || i >= end || c.category() == QChar::Other_Control || c.isSurrogate()) {
            result += escaped(c);
        } else {
            result += c;
        }
    }
    return result;
}
