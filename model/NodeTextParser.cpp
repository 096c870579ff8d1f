/*
 * Splits one node text into a label and an optional comment, worked out once at construction and
 * then read by the const getters. parse() records the first "[" and the last "]" after it, and
 * handleMissingClosure() makes the label run to the end whenever no bracket pair closed. The
 * getters then pick a form. When a ": " starts inside that label, the colon form wins and the
 * trimmed text after the first ": " is the comment. Otherwise a closed bracket pair gives the
 * untrimmed text between the brackets.
 */
#include "NodeTextParser.h"

#include "CommentParser.h"
#include "Trim.h"

NodeTextParser::NodeTextParser(const QString &text)
    : m_text(text)
{
    parse();
}

void NodeTextParser::parse()
{
    // What stepping through every character finds: the first "[" opens, the
    // last "]" after it closes. Two fast scans instead, since a node's text
    // may be megabytes.
    const qsizetype open = m_text.indexOf(QLatin1Char('['));
    // Example "B [note]": the "[" at 2 ends the label there and starts the comment at 3; the "]"
    // at 7 closes it, so the comment is "note".
    if (open >= 0) {
        m_index = static_cast<int>(open);
        setBracketIndexes(QLatin1Char('['));
        const qsizetype close = m_text.lastIndexOf(QLatin1Char(']'));
        // A "]" only before the "[" closes nothing: for "a] [b" the label falls back to the whole
        // text, while m_commentStartIndex stays set for isPartialComment().
        if (close > open) {
            m_index = static_cast<int>(close);
            setBracketIndexes(QLatin1Char(']'));
        }
    }
    m_index = static_cast<int>(m_text.size());
    handleMissingClosure();
}

void NodeTextParser::setBracketIndexes(QChar c)
{
    if (c == QLatin1Char('['))
        handleOpenComment();
    else if (c == QLatin1Char(']'))
        handleCloseComment();
}

void NodeTextParser::handleOpenComment()
{
    if (m_status != IN_LABEL)
        return;
    m_labelEndIndex = m_index;
    m_commentStartIndex = m_index + 1;
    m_status = IN_COMMENT;
}

void NodeTextParser::handleCloseComment()
{
    if (m_status != IN_COMMENT)
        return;
    m_commentEndIndex = m_index;
    m_closedComment = true;
}

void NodeTextParser::handleMissingClosure()
{
    if (m_status == IN_LABEL || !m_closedComment)
        m_labelEndIndex = static_cast<int>(m_text.size());
}

namespace {

// The first ": " at or after from; a scan for ":" (fast over megabytes).
qsizetype colonSpace(QStringView text, qsizetype from = 0)
{
    // Example "a:b: c": the ":" at 1 is followed by "b", so the scan moves on and returns 3.
    for (qsizetype at = text.indexOf(u':', from); at >= 0; at = text.indexOf(u':', at + 1)) {
        if (at + 1 < text.size() && text.at(at + 1) == u' ')
            return at;
    }
    return -1;
}

} // namespace

int NodeTextParser::colonIndex() const
{
    return static_cast<int>(colonSpace(m_text));
}

// Example "Shop: x?a[b]=1": the label ends at the "[" at 9, and the ": " at 4 lies before it, so
// the colon form applies with label "Shop".
bool NodeTextParser::usesColon() const
{
    // Only a ": " that starts before the label's end counts: no need to
    // look further.
    return colonSpace(QStringView(m_text).left(qsizetype(m_labelEndIndex) + 1)) >= 0;
}

QString NodeTextParser::getLabel() const
{
    if (usesColon())
        return Trim::trim(m_text.left(colonIndex()));
    return Trim::trim(m_text.left(m_labelEndIndex));
}

std::optional<QString> NodeTextParser::getComment() const
{
    if (usesColon())
        return Trim::trim(m_text.mid(colonIndex() + 2));
    // Unlike the colon form this is not trimmed, and "x []" gives an empty comment that still
    // counts as one for getOnlyLabel() and getLabelOrComment().
    if (m_closedComment)
        return m_text.mid(m_commentStartIndex, m_commentEndIndex - m_commentStartIndex);
    return std::nullopt;
}

std::optional<std::pair<qsizetype, qsizetype>> NodeTextParser::commentSpan() const
{
    if (usesColon()) {
        qsizetype start = colonIndex() + 2;
        qsizetype end = m_text.size();
        while (start < end && Trim::isBlankChar(m_text.at(start)))
            ++start;
        while (end > start && Trim::isBlankChar(m_text.at(end - 1)))
            --end;
        return std::make_pair(start, end);
    }
    if (m_closedComment)
        return std::make_pair(qsizetype(m_commentStartIndex), qsizetype(m_commentEndIndex));
    return std::nullopt;
}

std::optional<QString> NodeTextParser::getCommentWithColon() const
{
    const int k = colonIndex();
    if (k < 0)
        return std::nullopt;
    return Trim::trim(m_text.mid(k + 2));
}

QString NodeTextParser::getLabelOrComment() const
{
    const std::optional<QString> comment = getComment();
    return comment ? *comment : getLabel();
}

std::optional<QString> NodeTextParser::getOnlyLabel() const
{
    if (getComment())
        return getLabel();
    return std::nullopt;
}

QString NodeTextParser::getLabelExcludingParens() const
{
    return removeParens(getLabel());
}

// Only the last "(" and the first ")" after it are cut out, with the trimmed parts on each side
// joined by one space: "a (b (c) d)" gives "a (b d)". Without such a pair the text comes back as
// given.
QString NodeTextParser::removeParens(const QString &text)
{
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return text;
    const qsizetype close = text.indexOf(QLatin1Char(')'), open);
    if (close < 0)
        return text;
    QString result = Trim::trim(text.left(open));
    const QString rest = Trim::trim(text.mid(close + 1));
    if (!rest.isEmpty())
        result += QLatin1Char(' ') + rest;
    return result;
}

bool NodeTextParser::hasStartComment() const
{
    return m_commentStartIndex != -1;
}

bool NodeTextParser::hasEndComment() const
{
    // Holds only when the closing "]" is the text's last character, so "a [b] c" has a start but
    // no end and counts as partial.
    return m_closedComment && m_commentEndIndex == m_text.size() - 1;
}

bool NodeTextParser::isPartialComment() const
{
    return hasStartComment() && !hasEndComment();
}

std::optional<QStringList> NodeTextParser::getBracketedChunks() const
{
    const std::optional<QString> comment = getComment();
    if (!comment)
        return std::nullopt;
    return CommentParser(*comment).getBracketedChunks();
}

QStringList NodeTextParser::getCommands() const
{
    const std::optional<QString> comment = getComment();
    if (!comment)
        return {};
    return CommentParser(*comment).getOnlyCommands();
}
