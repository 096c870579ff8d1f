/*
 * Finds text in a plain text area by searching a cached copy of the document's raw text.
 * Separators in the copy become "\n", so each index in it matches a document position. Each search
 * re-reads the copy, searches from the caret and moves the caret's selection onto the hit.
 * highlightAll instead marks every hit found in the copy as last read, without re-reading it.
 */
#include "TextSearcher.h"

#include "Colors.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

TextSearcher::TextSearcher(QPlainTextEdit *textArea)
    : m_textArea(textArea), m_yellowColor(Colors::getYellowColor())
{
    getDocText();
}

bool TextSearcher::searchTemplate(const QString &text)
{
    if (text.isEmpty())
        return false;
    getDocText();
    QTextCursor cursor = m_textArea->textCursor();
    // Moving the caret to 0 makes searchTemplateAgain start at the top. The caret stays there even
    // when nothing is found.
    cursor.setPosition(0);
    m_textArea->setTextCursor(cursor);
    return searchTemplateAgain(text);
}

bool TextSearcher::searchTemplateAgain(const QString &text)
{
    if (text.isEmpty())
        return false;
    getDocText();
    const Qt::CaseSensitivity sensitivity = m_ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The caret sits at the end of the previous selection, so a repeated search starts just past
    // the last hit. For example, a hit for "ab" at 10 leaves the caret at 12.
    const int from = m_textArea->textCursor().position();
    const qsizetype found = m_text.indexOf(text, from, sensitivity);
    if (found < 0)
        return false;
    const int start = int(found);
    QTextCursor cursor = m_textArea->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    m_textArea->setTextCursor(cursor);
    scrollToVisible(start);
    return true;
}

QString TextSearcher::getDocText()
{
    // The original text: comparing without case on it keeps every position
    // right, which lower-casing the whole text would not.
    QString text = m_textArea->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    m_text = text;
    return m_text;
}

void TextSearcher::scrollToVisible(int position)
{
    if (position < 0)
        return;
    const QTextCursor current = m_textArea->textCursor();
    QTextCursor at(m_textArea->document());
    // The position is clamped below characterCount because the document's last character is its
    // end mark.
    at.setPosition(qMin(position, m_textArea->document()->characterCount() - 1));
    // Show the position, then the whole selection.
    m_textArea->setTextCursor(at);
    m_textArea->ensureCursorVisible();
    m_textArea->setTextCursor(current);
    m_textArea->ensureCursorVisible();
}

void TextSearcher::highlightAll(const QString &text)
{
    if (text.isEmpty())
        return;
    const Qt::CaseSensitivity sensitivity = m_ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Extra selections already on the area are kept, and the new hits are appended after them.
    QList<QTextEdit::ExtraSelection> selections = m_textArea->extraSelections();
    qsizetype at = m_text.indexOf(text, 0, sensitivity);
    while (at >= 0) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_textArea->document());
        selection.cursor.setPosition(int(at));
        selection.cursor.setPosition(int(at + text.size()), QTextCursor::KeepAnchor);
        selection.format.setBackground(m_yellowColor);
        selections.append(selection);
        // Resuming at at + 1 rather than after the whole hit finds overlapping hits: "aa" in "aaa"
        // is marked at 0 and at 1.
        at = m_text.indexOf(text, at + 1, sensitivity);
    }
    m_textArea->setExtraSelections(selections);
}

void TextSearcher::clearAllHighlights()
{
    m_textArea->setExtraSelections({});
}
