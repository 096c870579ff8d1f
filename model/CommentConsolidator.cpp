#include "CommentConsolidator.h"

#include "NodeTextParser.h"
#include "Trim.h"

namespace {

// Position of the last character the trim keeps; -1 when there is none.
qsizetype lastNonBlank(QStringView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (!Trim::isBlankChar(text.at(i)))
            return i;
    }
    return -1;
}

// Partial: a "[" was met and the text (trimmed, as the node will store it)
// does not end with a "]" after it. Blanks after the closing "]" are
// invisible in an editor and must not swallow the next lines.
bool isPartial(QStringView text, qsizetype open, qsizetype last)
{
    return open >= 0 && !(last > open && text.at(last) == QLatin1Char(']'));
}

} // namespace

bool CommentConsolidator::addLine(QStringView line)
{
    if (m_handedOver) {
        m_joined.resize(0); // keeps its capacity for the next joined text
        m_handedOver = false;
    }
    if (m_joined.isEmpty()) {
        const qsizetype open = line.indexOf(QLatin1Char('['));
        const qsizetype last = lastNonBlank(line);
        if (!isPartial(line, open, last)) {
            m_text = line;
            return true;
        }
        m_joined.append(line);
        m_open = open;
        m_last = last;
        return false;
    }
    m_joined.append(QLatin1Char('\n'));
    const qsizetype base = m_joined.size();
    m_joined.append(line);
    const qsizetype lastInLine = lastNonBlank(line);
    if (lastInLine >= 0)
        m_last = base + lastInLine;
    if (isPartial(m_joined, m_open, m_last))
        return false;
    m_text = m_joined;
    m_handedOver = true;
    return true;
}

bool CommentConsolidator::finish()
{
    if (m_handedOver || m_joined.isEmpty())
        return false;
    m_text = m_joined;
    m_handedOver = true;
    return true;
}

QStringList CommentConsolidator::convertComments(const QStringList &lines)
{
    QStringList texts;
    CommentConsolidator consolidator;
    for (const QString &line : lines) {
        if (consolidator.addLine(line))
            texts.append(consolidator.text().toString());
    }
    if (consolidator.finish())
        texts.append(consolidator.text().toString());
    return texts;
}

bool CommentConsolidator::isPartialComment(const QString &text)
{
    return NodeTextParser(text).isPartialComment();
}
