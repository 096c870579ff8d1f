#pragma once

#include <QColor>
#include <QString>

class QPlainTextEdit;

// The editor's find: finds a text in the text area from the caret on,
// ignoring case, and selects it. There is no wrap-around. Case is ignored by
// comparing on the original text, so the selection always covers exactly
// the text found.
class TextSearcher
{
public:
    explicit TextSearcher(QPlainTextEdit *textArea);

    // From the top: false at once for an empty text.
    bool searchTemplate(const QString &text);
    // From the caret (the end of the last hit): selects the next hit and
    // scrolls it into view; false, and nothing changes, when there is none.
    bool searchTemplateAgain(const QString &text);

    // The whole document text ("\n" between lines), re-read.
    QString getDocText();
    QPlainTextEdit *getTextPane() const { return m_textArea; }
    void scrollToVisible(int position);

    // Marks every occurrence (overlapping ones too) in yellow; clear removes
    // the marks.
    void highlightAll(const QString &text);
    void clearAllHighlights();

private:
    QPlainTextEdit *m_textArea;
    QString m_text;
    QColor m_yellowColor;
    bool m_ignoreCase = true;
};
