#include "Comment.h"

#include "ClipboardListener_Comment.h"
#include "Prefs.h"

#include <QTextCursor>
#include <QTextOption>

Comment::Comment(QWidget *parent) : TextArea_Hilighted(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setViewportMargins(4, 2, 4, 2);
}

Comment::~Comment()
{
    // Stop following the document before the pane and its document go.
    if (m_clipboardListener)
        m_clipboardListener->detach();
}

void Comment::setNode(Node_Markable *node)
{
    if (!node)
        return;
    setCommentText(node);
    hideOrUnhidePassword(node);
    QTextCursor cursor = textCursor();
    cursor.setPosition(0);
    setTextCursor(cursor);
}

void Comment::setCommentText(Node_Markable *node)
{
    if (!node)
        return;
    // The node keeps the token values; the next save writes them.
    m_substituter.changeOneNode(node);
    setText(node->getLabelOrComment());
}

bool Comment::hideOrUnhidePassword(const Node_Markable *node)
{
    const bool hide = shouldHidePassword(node);
    setHidden(hide);
    return hide;
}

bool Comment::shouldHidePassword(const Node_Markable *node)
{
    return node && Prefs::getBoolean(QStringLiteral("hidepassword"))
           && node->getText().toLower().contains(QLatin1String("password"));
}

void Comment::sendTextToClipboard()
{
    if (m_clipboardListener)
        m_clipboardListener->sendTextToClipboard();
}

void Comment::sendTextToClipboard(const QString &text)
{
    if (m_clipboardListener)
        m_clipboardListener->sendTextToClipboard(text);
}

void Comment::addClipboardListener()
{
    if (!m_clipboardListener)
        m_clipboardListener = std::make_unique<ClipboardListener_Comment>(this);
    m_clipboardListener->attach();
}

void Comment::removeClipboardListener()
{
    if (m_clipboardListener)
        m_clipboardListener->detach();
}
