#include "TextField_Limited.h"

#include "Document_Limited.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

TextField_Limited::TextField_Limited(int max, QWidget *parent)
    : TextField_Hilighted(parent), m_document(new Document_Limited(max, this))
{
    // The maximum length cuts every insertion to the room that is left; the
    // validator guards the limit and line breaks on any other path.
    setMaxLength(qMax(0, max));
    setValidator(m_document);
}

int TextField_Limited::limit() const
{
    return m_document->max();
}

QString TextField_Limited::oneLine(QString text)
{
    text.replace(u'\n', u' ');
    return text;
}

void TextField_Limited::separateUndoStep()
{
    // QLineEdit starts a new undo step whenever its cursor moves; moving it
    // away and back (keeping the selection) is the one public way to that.
    const int length = int(text().size());
    if (length == 0)
        return;
    const int cursor = cursorPosition();
    const int start = selectionStart();
    const int selected = selectionLength();
    setCursorPosition(cursor > 0 ? cursor - 1 : cursor + 1);
    if (selected > 0 && cursor == start)
        setSelection(start + selected, -selected);
    else if (selected > 0)
        setSelection(start, selected);
    else
        setCursorPosition(cursor);
}

void TextField_Limited::pasteText(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString clip = clipboard ? oneLine(clipboard->text(mode)) : QString();
    if (clip.isEmpty() && !hasSelectedText())
        return;
    separateUndoStep();
    insert(clip);
    separateUndoStep();
}

void TextField_Limited::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        const bool selection = event->key() == Qt::Key_Insert
                               && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                               && QGuiApplication::clipboard()->supportsSelection();
        pasteText(selection ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return;
    }
    TextField_Hilighted::keyPressEvent(event);
}

void TextField_Limited::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The X11 selection paste at the mouse.
        if (!isReadOnly()) {
            deselect();
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            pasteText(QClipboard::Selection);
        }
        event->accept();
        return;
    }
    TextField_Hilighted::mouseReleaseEvent(event);
}

void TextField_Limited::contextMenuEvent(QContextMenuEvent *event)
{
    QPointer<QMenu> menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste is the action wired to QLineEdit::paste (by pointer
    // or, in older Qt, by name): it pastes through pasteText instead.
    for (QAction *action : menu->actions()) {
        if (QObject::disconnect(action, &QAction::triggered, this, &QLineEdit::paste)
            || QObject::disconnect(action, SIGNAL(triggered()), this, SLOT(paste()))) {
            connect(action, &QAction::triggered, this, [this] { pasteText(); });
        }
    }
    menu->popup(event->globalPos());
}

void TextField_Limited::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    // A drop is one undo step of its own, like a paste.
    if (data && data->hasText() && !isReadOnly())
        separateUndoStep();
    if (!data || !data->hasText() || !data->text().contains(u'\n')) {
        TextField_Hilighted::dropEvent(event);
        return;
    }
    QMimeData line;
    line.setText(oneLine(data->text()));
    QDropEvent copy(event->position(), event->possibleActions(), &line, event->buttons(),
                    event->modifiers(), event->type());
    copy.setDropAction(event->dropAction());
    TextField_Hilighted::dropEvent(&copy);
    event->setDropAction(copy.dropAction());
    event->setAccepted(copy.isAccepted());
}

void TextField_Limited::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().contains(u'\n')) {
        TextField_Hilighted::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent line(event->preeditString(), event->attributes());
    line.setCommitString(oneLine(event->commitString()), event->replacementStart(),
                         event->replacementLength());
    TextField_Hilighted::inputMethodEvent(&line);
    event->setAccepted(line.isAccepted());
}
