#include "ClipboardListener_Comment.h"

#include "Comment.h"

#include <QTextDocument>

ClipboardListener_Comment::ClipboardListener_Comment(Comment *comment)
    : ClipboardListener(comment), m_comment(comment)
{
}

void ClipboardListener_Comment::attach()
{
    if (m_attached)
        return;
    m_lastText = m_comment->getText();
    connect(m_comment->document(), &QTextDocument::contentsChanged, this,
            &ClipboardListener_Comment::documentChanged);
    m_attached = true;
}

void ClipboardListener_Comment::detach()
{
    if (!m_attached)
        return;
    disconnect(m_comment->document(), &QTextDocument::contentsChanged, this,
               &ClipboardListener_Comment::documentChanged);
    m_attached = false;
}

void ClipboardListener_Comment::sendTextToClipboard()
{
    ClipboardListener::sendTextToClipboard(m_comment, m_comment->getText());
}

void ClipboardListener_Comment::documentChanged()
{
    // Qt reports layout and format updates as changes too; only a new text
    // goes to the clipboard (so clearing an empty pane leaves it alone).
    const QString text = m_comment->getText();
    // The same shared text is equal without comparing megabytes.
    const bool same = text.size() == m_lastText.size()
                      && (text.constData() == m_lastText.constData() || text == m_lastText);
    if (same)
        return;
    m_lastText = text;
    ClipboardListener::sendTextToClipboard(m_comment, text);
}
