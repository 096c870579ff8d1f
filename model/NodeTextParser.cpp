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
    const qsizetype size = m_text.size();
    for (m_index = 0; m_index < size; ++m_index)
        setBracketIndexes(m_text.at(m_index));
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

int NodeTextParser::colonIndex() const
{
    return static_cast<int>(m_text.indexOf(QLatin1String(": ")));
}

bool NodeTextParser::usesColon() const
{
    const int k = colonIndex();
    return k >= 0 && k < m_labelEndIndex;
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
    if (m_closedComment)
        return m_text.mid(m_commentStartIndex, m_commentEndIndex - m_commentStartIndex);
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
