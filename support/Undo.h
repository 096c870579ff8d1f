#pragma once

#include <QObject>

class QPlainTextEdit;
class QTextDocument;

// Undo and redo for a text area: Ctrl+Z undoes one edit, Ctrl+Y redoes one,
// on the area's own document history. Every document change is its own edit.
class Undo final : public QObject
{
    Q_OBJECT

public:
    Undo();

    // Serves the area: records its document's edits and installs the keys.
    void addUndo(QPlainTextEdit *textArea);
    void addListener();
    void addUndo();
    void addRedo();

    void discardAllEdits();
    // The undo history (the document): isUndoAvailable(), isRedoAvailable().
    QTextDocument *getUndoManager() const;

    bool canUndo() const;
    bool canRedo() const;
    // One step; nothing when there is none.
    void undo();
    void redo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_textArea = nullptr;
    bool m_undoKey = false;
    bool m_redoKey = false;
};
