#include "Comment.h"

#include "ClipboardListener_Comment.h"
#include "Prefs.h"

#include <QMimeData>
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
    if (!node || !Prefs::getBoolean(QStringLiteral("hidepassword")))
        return false;
    const QString text = node->getText();
    // A quick look first: a text of megabytes is lower-cased only when the
    // word may be in it at all.
    return text.contains(QLatin1String("password"), Qt::CaseInsensitive)
           && text.toLower().contains(QLatin1String("password"));
}

QString Comment::getText() const
{
    return m_preview ? m_preview->content() : TextArea_Hilighted::getText();
}

void Comment::setText(const QString &text)
{
    if (ContentPreview::isNeeded(text)) {
        // Set before the text changes: the clipboard listener reads getText.
        m_preview.emplace(text);
        setReadOnly(true);
        TextArea_Hilighted::setText(m_preview->text());
        return;
    }
    m_preview.reset();
    setReadOnly(false);
    TextArea_Hilighted::setText(text);
}

QMimeData *Comment::createMimeDataFromSelection() const
{
    if (!m_preview)
        return TextArea_Hilighted::createMimeDataFromSelection();
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(m_preview->contentBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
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
