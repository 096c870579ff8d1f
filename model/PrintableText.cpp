#include "PrintableText.h"

namespace {

bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

// Characters that show nothing of their own yet change what is shown:
// controls, the format characters (bidirectional marks, embeddings,
// overrides and isolates, zero-width characters, the byte-order mark, ...)
// and the line and paragraph separators, which break a line.
bool isHidden(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString escaped(char32_t c)
{
    if (c > 0xFFFF)
        return QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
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
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (isHidden(code))
                result += escaped(code);
            else
                result += QStringView(text).mid(i, 2);
            ++i;
        } else if (i < first || i >= end || c.isSurrogate() || isHidden(c.unicode())) {
            result += escaped(c.unicode());
        } else {
            result += c;
        }
    }
    return result;
}
