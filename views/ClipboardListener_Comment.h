#pragma once

#include "ClipboardListener.h"
#include "Comment.h"

#include <QObject>
#include <QString>

// Keeps the clipboard in step with the content pane: every change of the
// pane's text puts the whole new text on the clipboard.
class ClipboardListener_Comment : public QObject, public ClipboardListener
{
    Q_OBJECT

public:
    explicit ClipboardListener_Comment(Comment *comment);

    // Starts and stops following the pane's document.
    void attach();
    void detach();

    // The pane's whole text to the clipboard.
    void sendTextToClipboard();
    using ClipboardListener::sendTextToClipboard;

private:
    void documentChanged();

    Comment *m_comment;
    // The text last sent, as the pane's part of a string (not copied).
    Comment::TextPart m_last;
    bool m_attached = false;
};
