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
    m_last = m_comment->textPart();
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
    const Comment::TextPart part = m_comment->textPart();
    ClipboardListener::sendTextToClipboard(m_comment, part.source, part.start, part.size);
}

void ClipboardListener_Comment::documentChanged()
{
    // Qt reports layout and format updates as changes too; only a new text
    // goes to the clipboard (so clearing an empty pane leaves it alone).
    const Comment::TextPart part = m_comment->textPart();
    // The same part of the same shared string is equal without comparing
    // megabytes.
    const bool same = part.size == m_last.size
                      && ((part.source.constData() == m_last.source.constData() && part.start == m_last.start)
                          || part.view() == m_last.view());
    if (same)
        return;
    m_last = part;
    ClipboardListener::sendTextToClipboard(m_comment, part.source, part.start, part.size);
}
