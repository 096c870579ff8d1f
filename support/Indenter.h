#pragma once

#include <QString>

class QPlainTextEdit;
class QTextDocument;

// Indents and unindents the selected lines of a text area (or the caret line)
// by one space. Blank lines are never touched; unindenting is all or nothing.
// Each inserted or removed space is its own undoable edit.
class Indenter
{
public:
    explicit Indenter(QPlainTextEdit *textArea);

    int getCurrentElement() const;
    int getElementCount() const;
    int getElementForIndex(int offset) const;
    int getEndIndex() const;
    // That part of the document text ("" when the range is invalid).
    QString getLine(int offset, int length) const;
    int getStartIndex() const;
    // The line's text including its line break ("\n"), if it has one.
    QString getTextForElement(int line) const;

    void indent();
    void indentAllElements();
    void indentElement(int line);
    // Lines from .. to - 1.
    void indentElements(int from, int to);
    void indentOneElement();
    void insertText(int offset, const QString &text);
    void removeText(int offset, const QString &text);
    bool shouldSkip(int line) const;
    bool startsWithSpace(int line) const;

    void unindent();
    void unindentAllElements();
    bool unindentAllowed(int from, int to) const;
    bool unindentAllowed(int line) const;
    void unindentElement(int line);
    void unindentElements(int from, int to);
    void unindentOneElement();

private:
    QTextDocument *doc() const;

    QPlainTextEdit *m_textArea;
};
