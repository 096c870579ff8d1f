#include "Comment.h"

#include "ClipboardListener_Comment.h"
#include "NodeTextParser.h"
#include "Prefs.h"
#include "Trim.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextOption>

#include <tuple>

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
    // The content (Node_Markable::getLabelOrComment, whose rule this
    // follows; tst_Comment holds the two together) as a part of the node's
    // text: a content of megabytes is shown and sent to the clipboard
    // without a copy, which would fault in fresh memory.
    const QString text = node->getText();
    const NodeTextParser parser(text);
    qsizetype start = 0;
    qsizetype end = text.size();
    if (const auto comment = parser.commentSpan()) {
        std::tie(start, end) = *comment;
    } else {
        end = parser.labelEndIndex();
        while (start < end && Trim::isBlankChar(text.at(start)))
            ++start;
        while (end > start && Trim::isBlankChar(text.at(end - 1)))
            --end;
    }
    showText(text, start, end - start);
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
    showText(text, 0, text.size());
}

void Comment::showText(const QString &source, qsizetype start, qsizetype size)
{
    const QStringView text = QStringView(source).mid(start, size);
    if (ContentPreview::isNeeded(text)) {
        // Set before the text changes: the clipboard listener reads the
        // pane's text.
        m_preview.emplace(source, start, size);
        setReadOnly(true);
        TextArea_Hilighted::setText(m_preview->text());
        return;
    }
    m_preview.reset();
    setReadOnly(false);
    TextArea_Hilighted::setText(start == 0 && size == source.size() ? source : text.toString());
}

Comment::TextPart Comment::textPart() const
{
    if (m_preview)
        return {m_preview->source(), m_preview->start(), m_preview->size()};
    const QString text = TextArea_Hilighted::getText();
    return {text, 0, text.size()};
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
