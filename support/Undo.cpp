/*
 * Undo works as an event filter on one text area. addUndo(textArea) stores the area, switches on
 * its document's undo stack, installs the filter and turns on both keys. The filter claims Ctrl+Z
 * and Ctrl+Y at ShortcutOverride, then steps the document's history on KeyPress. Every method does
 * nothing, or answers false or null, before an area is given.
 */
#include "Undo.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

bool isKey(const QKeyEvent *event, int key)
{
    // Only an exact Ctrl press counts: Ctrl+Shift+Z or Ctrl+Alt+Z leave the modifiers unequal and
    // pass through. The keypad flag is dropped first so that it never spoils the match.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::ControlModifier && event->key() == key;
}

} // namespace

Undo::Undo() = default;

void Undo::addUndo(QPlainTextEdit *textArea)
{
    m_textArea = textArea;
    addListener();
    addUndo();
    addRedo();
}

void Undo::addListener()
{
    // The document records every edit itself; make sure it does.
    if (m_textArea) {
        m_textArea->setUndoRedoEnabled(true);
        m_textArea->installEventFilter(this);
    }
}

void Undo::addUndo()
{
    m_undoKey = true;
}

void Undo::addRedo()
{
    m_redoKey = true;
}

void Undo::discardAllEdits()
{
    if (m_textArea)
        m_textArea->document()->clearUndoRedoStacks();
}

QTextDocument *Undo::getUndoManager() const
{
    return m_textArea ? m_textArea->document() : nullptr;
}

bool Undo::canUndo() const
{
    return m_textArea && m_textArea->document()->isUndoAvailable();
}

bool Undo::canRedo() const
{
    return m_textArea && m_textArea->document()->isRedoAvailable();
}

void Undo::undo()
{
    if (canUndo())
        m_textArea->undo();
}

void Undo::redo()
{
    if (canRedo())
        m_textArea->redo();
}

bool Undo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_textArea)
        return QObject::eventFilter(watched, event);
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const bool undoKey = m_undoKey && isKey(keyEvent, Qt::Key_Z);
    const bool redoKey = m_redoKey && isKey(keyEvent, Qt::Key_Y);
    if (!undoKey && !redoKey)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys belong to the area even when the window has a shortcut
        // with the same keys.
        event->accept();
        return true;
    }
    // The KeyPress is consumed even when no step is available, so the area never acts on these
    // keys itself.
    if (undoKey)
        undo();
    else
        redo();
    return true;
}
