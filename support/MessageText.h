#pragma once

#include <QTextEdit>

#include <vector>

class QMimeData;

// The text of a message, question or dialog: shown as a label shows it, but
// wrapped by the layout, at a word boundary where there is one and anywhere
// in a long name or path where there is none, so the window fits the screen
// without a character added to the text. What the user selects and copies,
// and what assistive technology reads, is the text as given.
class MessageText final : public QTextEdit
{
    Q_OBJECT

public:
    explicit MessageText(const QString &text, QWidget *parent = nullptr,
                         Qt::Alignment alignment = Qt::AlignLeft);

    // The text as given.
    QString text() const { return m_text; }

    // Takes the width of its longest line, at most maxWidth, and the height
    // its lines need at that width, at most maxHeight (then it scrolls).
    void fitWithin(int maxWidth, int maxHeight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The selected part of the text as given, the whole text when nothing
    // is selected.
    QString selectedText() const;
    // Puts selectedText() on the clipboard.
    void copyText() const;
    // Ctrl+A and Ctrl+C pressed anywhere in the window (its buttons keep the
    // focus) select and copy this text.
    void takeCopyKeysOf(QWidget *window);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_text;
    QSize m_fitted;
    // Where each position of the shown document starts in m_text: the
    // document keeps one break for CR LF.
    std::vector<qsizetype> m_textAt;
};
