#include "CommentSubstituter.h"

#include "CommentParser.h"
#include "Getter.h"
#include "NodeTextParser.h"
#include "SubstitutionTokens.h"
#include "Trim.h"

CommentSubstituter::CommentSubstituter()
    : m_getter(Getter::getInstance())
{
}

void CommentSubstituter::changeOneNode(Node_Markable *node)
{
    m_didChange = false;
    // Nothing to replace: spares a node of megabytes the copy of its comment.
    if (!node || !SubstitutionTokens::occursIn(node->getText()))
        return;
    const QString text = node->getText();
    const std::optional<std::pair<qsizetype, qsizetype>> span = NodeTextParser(text).commentSpan();
    if (!span)
        return;
    const auto [start, end] = *span;
    m_comment = text.mid(start, end - start);
    const QStringList tokens = CommentParser(*m_comment).getOnlyCommands();
    for (const QString &token : tokens)
        makeReplacement(token);
    // The comment, trimmed once a value went in, goes back where it was:
    // the rest of the text (text after its "]" and the lines after that) is
    // not the comment's, and rebuilding the node from its label and comment
    // (setComment) would drop it.
    if (m_didChange)
        node->setText(text.left(start) + Trim::trim(*m_comment) + text.mid(end));
    m_comment.reset();
}

void CommentSubstituter::makeReplacement(const QString &token)
{
    const std::optional<QString> value = m_getter.get(token);
    if (value)
        makeReplacement(token, *value);
}

void CommentSubstituter::makeReplacement(const QString &token, const QString &value)
{
    m_comment = m_substituter.substitute(*m_comment, token, value);
    m_didChange = true;
}
