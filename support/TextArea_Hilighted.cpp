/*
 * Implements the multi-line text area. Each focus change recolours its background, and getText
 * reads the document's raw text with Qt's separators turned into "\n". Two optional hooks watch
 * the document's contentsChange signal: one sets the changed flag on any edit, and the other runs
 * each inserted span through the input filter and writes the result back in place.
 */
#include "TextArea_Hilighted.h"

#include "Colors.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Raw and selected document text mark line breaks with U+2029 and U+2028. Both become "\n", so
// callers and filters see ordinary line breaks.
QString withNewlines(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace

TextArea_Hilighted::TextArea_Hilighted(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // The area starts in its unfocused colour until it first receives focus.
    applyFocusColor(false);
}

TextArea_Hilighted::~TextArea_Hilighted() = default;

void TextArea_Hilighted::clear()
{
    setText(QString());
}

QString TextArea_Hilighted::getText() const
{
    return withNewlines(document()->toRawText());
}

void TextArea_Hilighted::setText(const QString &text)
{
    setPlainText(text);
}

void TextArea_Hilighted::setInputFilter(InputFilter filter)
{
    // The slot is connected only when going from no filter to a filter, and disconnected only in
    // the reverse case. Swapping one filter for another therefore never connects it twice.
    const bool hadFilter = static_cast<bool>(m_filter);
    m_filter = std::move(filter);
    if (m_filter && !hadFilter)
        connect(document(), &QTextDocument::contentsChange, this,
                &TextArea_Hilighted::onContentsChange);
    else if (!m_filter && hadFilter)
        disconnect(document(), &QTextDocument::contentsChange, this,
                   &TextArea_Hilighted::onContentsChange);
}

void TextArea_Hilighted::changedUpdate()
{
    m_changed = true;
}

void TextArea_Hilighted::insertUpdate()
{
    m_changed = true;
}

void TextArea_Hilighted::removeUpdate()
{
    m_changed = true;
}

void TextArea_Hilighted::focusInEvent(QFocusEvent *event)
{
    applyFocusColor(true);
    QPlainTextEdit::focusInEvent(event);
}

void TextArea_Hilighted::focusOutEvent(QFocusEvent *event)
{
    applyFocusColor(false);
    QPlainTextEdit::focusOutEvent(event);
}

void TextArea_Hilighted::setListeningToDocument(bool listening)
{
    // A valid stored connection means the area is already listening. Asking for the current state
    // again does nothing, so the lambda is never connected twice.
    if (listening == static_cast<bool>(m_documentListener))
        return;
    if (listening) {
        m_documentListener = connect(document(), &QTextDocument::contentsChange, this,
                                     [this](int, int removed, int added) {
                                         // A replacement reports both counts and so calls both
                                         // updates. A change that reports neither still marks the
                                         // text as changed.
                                         if (added > 0)
                                             insertUpdate();
                                         if (removed > 0)
                                             removeUpdate();
                                         if (added == 0 && removed == 0)
                                             changedUpdate();
                                     });
    } else {
        disconnect(m_documentListener);
        // Resetting the stored connection makes the check above read "not listening" again.
        m_documentListener = QMetaObject::Connection();
    }
}

void TextArea_Hilighted::applyFocusColor(bool focused)
{
    Colors::applyFocusBackground(this, focused);
}

void TextArea_Hilighted::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    // m_filtering stops the insertText below, which itself raises contentsChange, from filtering
    // its own output again. Deletions have nothing to filter.
    if (!m_filter || m_filtering || charsAdded <= 0)
        return;
    QTextDocument *doc = document();
    // The document's last character is its own end mark, never text.
    const int end = qMin(position + charsAdded, doc->characterCount() - 1);
    if (end <= position)
        return;
    QTextCursor cursor(doc);
    cursor.setPosition(position);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    const QString inserted = withNewlines(cursor.selectedText());
    // Example with an upper-casing filter: typing "a" at 5 gives inserted "a" and filtered "A".
    // The cursor spans 5..6, and insertText replaces that span. An unchanged result returns early,
    // leaving the undo history alone.
    const QString filtered = m_filter(inserted);
    if (filtered == inserted)
        return;
    m_filtering = true;
    // One undo step with the edit that brought the text in.
    cursor.joinPreviousEditBlock();
    cursor.insertText(filtered);
    cursor.endEditBlock();
    m_filtering = false;
}
