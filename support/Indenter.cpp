/*
 * Adds or removes one leading space on lines of a plain-text editor's document, where each text
 * block is an element numbered from zero. The indent and unindent entry points take the selected
 * lines or the caret's line as a half-open range from..to and pass each line to the per-line
 * methods. Those methods skip blank lines and edit through a fresh cursor placed at the block's
 * start. Unindenting checks the whole range first and changes nothing if any non-blank line lacks
 * a leading space.
 */
#include "Indenter.h"

#include "Trim.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

Indenter::Indenter(QPlainTextEdit *textArea)
    : m_textArea(textArea)
{
}

QTextDocument *Indenter::doc() const
{
    return m_textArea->document();
}

int Indenter::getCurrentElement() const
{
    return getElementForIndex(m_textArea->textCursor().position());
}

int Indenter::getElementCount() const
{
    return doc()->blockCount();
}

int Indenter::getElementForIndex(int offset) const
{
    const QTextBlock block = doc()->findBlock(offset);
    // -1 when the offset lies outside the document.
    return block.isValid() ? block.blockNumber() : -1;
}

int Indenter::getEndIndex() const
{
    return getElementForIndex(m_textArea->textCursor().selectionEnd());
}

QString Indenter::getLine(int offset, int length) const
{
    // characterCount includes the closing paragraph separator, so size is the text length. For
    // "ab\ncd", 6 - 1 = 5, and offset 3 with length 2 reads "cd".
    const int size = doc()->characterCount() - 1;
    if (offset < 0 || length < 0 || offset + length > size)
        return QString();
    QTextCursor cursor(doc());
    cursor.setPosition(offset);
    cursor.setPosition(offset + length, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // selectedText marks block breaks with U+2029, and these are turned back into "\n".
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

int Indenter::getStartIndex() const
{
    return getElementForIndex(m_textArea->textCursor().selectionStart());
}

QString Indenter::getTextForElement(int line) const
{
    const QTextBlock block = doc()->findBlockByNumber(line);
    if (!block.isValid())
        return QString();
    QString text = block.text();
    // The last block has no break after it, so it gets no "\n".
    if (block.next().isValid())
        text += u'\n';
    return text;
}

void Indenter::indent()
{
    // The + 1 makes the range half-open and includes the line holding the selection's end. A
    // selection that ends at the very start of a line therefore includes that line too.
    if (m_textArea->textCursor().hasSelection())
        indentElements(getStartIndex(), getEndIndex() + 1);
    else
        indentOneElement();
}

void Indenter::indentAllElements()
{
    indentElements(0, getElementCount());
}

void Indenter::indentElement(int line)
{
    if (shouldSkip(line))
        return;
    const QTextBlock block = doc()->findBlockByNumber(line);
    if (block.isValid())
        insertText(block.position(), QStringLiteral(" "));
}

void Indenter::indentElements(int from, int to)
{
    for (int line = from; line < to; ++line)
        indentElement(line);
}

void Indenter::indentOneElement()
{
    const int line = getCurrentElement();
    indentElements(line, line + 1);
}

void Indenter::insertText(int offset, const QString &text)
{
    // An offset equal to the text length appends at the end, and anything beyond it is ignored.
    if (offset < 0 || offset > doc()->characterCount() - 1)
        return;
    QTextCursor cursor(doc());
    cursor.setPosition(offset);
    cursor.insertText(text);
}

void Indenter::removeText(int offset, const QString &text)
{
    const int size = doc()->characterCount() - 1;
    // Only the length of text is used: that many characters from offset are removed, whatever they
    // are. unindentElement checks startsWithSpace before calling this.
    if (offset < 0 || text.isEmpty() || offset + text.size() > size)
        return;
    QTextCursor cursor(doc());
    cursor.setPosition(offset);
    cursor.setPosition(offset + int(text.size()), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

bool Indenter::shouldSkip(int line) const
{
    if (line < 0 || line >= getElementCount())
        return true;
    // A line whose trimmed text is empty counts as blank, as does any line number outside the
    // document.
    return Trim::trim(getTextForElement(line)).isEmpty();
}

bool Indenter::startsWithSpace(int line) const
{
    const QTextBlock block = doc()->findBlockByNumber(line);
    return block.isValid() && block.text().startsWith(u' ');
}

void Indenter::unindent()
{
    if (m_textArea->textCursor().hasSelection())
        unindentElements(getStartIndex(), getEndIndex() + 1);
    else
        unindentOneElement();
}

void Indenter::unindentAllElements()
{
    unindentElements(0, getElementCount());
}

bool Indenter::unindentAllowed(int from, int to) const
{
    // One failing line blocks the whole range. An empty range (from >= to) passes.
    for (int line = from; line < to; ++line)
        if (!unindentAllowed(line))
            return false;
    return true;
}

bool Indenter::unindentAllowed(int line) const
{
    // Blank and out-of-range lines never block unindenting.
    return shouldSkip(line) || startsWithSpace(line);
}

void Indenter::unindentElement(int line)
{
    if (shouldSkip(line) || !startsWithSpace(line))
        return;
    const QTextBlock block = doc()->findBlockByNumber(line);
    if (block.isValid())
        removeText(block.position(), QStringLiteral(" "));
}

void Indenter::unindentElements(int from, int to)
{
    // The document's last line takes part like any other: the empty line
    // after a final line break is blank and skipped anyway, and a last line
    // with text is unindented like the lines above it.
    if (!unindentAllowed(from, to))
        return;
    for (int line = from; line < to; ++line)
        unindentElement(line);
}

void Indenter::unindentOneElement()
{
    const int line = getCurrentElement();
    unindentElements(line, line + 1);
}
