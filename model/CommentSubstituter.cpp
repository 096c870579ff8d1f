#include "CommentSubstituter.h"

#include "CommentParser.h"
#include "Getter.h"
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
    m_comment = node->getComment();
    if (!m_comment)
        return;
    const QStringList tokens = CommentParser(*m_comment).getOnlyCommands();
    for (const QString &token : tokens)
        makeReplacement(token);
    if (m_didChange)
        node->setComment(Trim::trim(*m_comment));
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
