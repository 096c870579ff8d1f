#pragma once

#include "Node_Markable.h"
#include "Substituter.h"

#include <QString>

#include <optional>

class Getter;

// Writes the current values of the tokens in a node's comment into the node,
// and trims the comment once a value went in ("Log [ at <time> ]" becomes
// "Log [at 02:58]"). Everything outside the comment (text after its "]",
// the lines after that) stays as it was, byte for byte.
class CommentSubstituter
{
public:
    CommentSubstituter();

    // Changes the node's text only when a token with a value was replaced.
    void changeOneNode(Node_Markable *node);
    bool didChange() const { return m_didChange; }

private:
    void makeReplacement(const QString &token);
    void makeReplacement(const QString &token, const QString &value);

    Getter &m_getter;
    Substituter m_substituter;
    bool m_didChange = false;
    std::optional<QString> m_comment;
};
