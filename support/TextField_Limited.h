#pragma once

#include "TextField_Hilighted.h"

#include <QClipboard>

class Document_Limited;

// A field that never holds more than max characters: typing into a full
// field does nothing, a paste is cut to what still fits, and a pasted line
// break becomes a space.
//
// Line breaks are turned into spaces before the text reaches the field
// (paste by key, menu or middle button, drop, input method): a field whose
// validator changes the text wipes its whole undo history, where a paste
// must stay one undo step.
class TextField_Limited : public TextField_Hilighted
{
    Q_OBJECT

public:
    explicit TextField_Limited(int max, QWidget *parent = nullptr);

    Document_Limited *document() const { return m_document; }
    int limit() const;

    // Pastes the clipboard's text (line breaks as spaces) as one undo step,
    // the way QLineEdit::paste does.
    void pasteText(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    static QString oneLine(QString text);
    // Makes the next edit a separate undo step.
    void separateUndoStep();

    Document_Limited *m_document;
};
