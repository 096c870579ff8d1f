/*
 * Reads a comment's characters once, on the first request, and keeps each "<...>" chunk with its
 * brackets in m_list; getOnlyCommands then keeps only the chunks that SubstitutionTokens accepts,
 * and later calls reuse the same list.
 */
#include "CommentParser.h"

#include "SubstitutionTokens.h"

#include <utility>

CommentParser::CommentParser(const QString &text)
    : m_text(text)
{
}

QStringList CommentParser::getBracketedChunks()
{
    // The text never changes, so it is parsed once and every later call returns the same list.
    if (!m_parsed) {
        m_parsed = true;
        // Read-only: a non-const walk would copy the whole text first.
        for (const QChar c : std::as_const(m_text))
            handleChar(c);
        // A chunk still open at the end is dropped.
        m_inCommand = false;
        m_sb.clear();
    }
    return m_list;
}

QStringList CommentParser::getOnlyCommands()
{
    QStringList commands;
    for (const QString &chunk : getBracketedChunks()) {
        if (SubstitutionTokens::isSubstitutionToken(chunk))
            commands.append(chunk);
    }
    return commands;
}

void CommentParser::handleChar(QChar c)
{
    if (c == QLatin1Char('<'))
        handleOpen(c);
    else if (c == QLatin1Char('>'))
        handleClose(c);
    else
        handleNormal(c);
}

void CommentParser::handleOpen(QChar c)
{
    // Restarts the chunk, so "<a<b>" yields only "<b>".
    m_sb = QString(c);
    m_inCommand = true;
}

void CommentParser::handleNormal(QChar c)
{
    if (m_inCommand)
        m_sb.append(c);
}

void CommentParser::handleClose(QChar c)
{
    // A ">" outside a chunk is plain text: "x > <a>" gives just "<a>".
    if (!m_inCommand)
        return;
    m_inCommand = false;
    m_sb.append(c);
    m_list.append(m_sb);
    m_sb.clear();
}
