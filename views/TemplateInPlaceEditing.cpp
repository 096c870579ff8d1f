#include "Template.h"

#include "NodeTextRule.h"
#include "Renderer_Markable.h"
#include "Trim.h"

#include <QKeyEvent>
#include <QMetaObject>

namespace {

// Set on an in-place editor by Enter, the one key that confirms its text.
constexpr char CONFIRMED[] = "brindlowEnterPressed";

// Sees Enter before the delegate does (installed after it), so the commit
// the delegate queues for it finds the editor confirmed.
class EnterConfirms final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<const QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                watched->setProperty(CONFIRMED, true);
        }
        return QObject::eventFilter(watched, event);
    }
};

// True once for each Enter: a later commit (the focus leaving after a
// refused text) is no confirmation.
bool takeConfirmation(QWidget *editor)
{
    if (!editor || !editor->property(CONFIRMED).toBool())
        return false;
    editor->setProperty(CONFIRMED, false);
    return true;
}

} // namespace

void Template::commitData(QWidget *editor)
{
    // Qt commits on every way an editor ends: a click on another row, the
    // focus leaving, Tab. Only Enter means the user wants the text kept;
    // every other ending leaves the node as it was.
    if (!takeConfirmation(editor))
        return;
    // Nothing to tell when the editor is left as it was opened.
    const std::optional<QString> typed = Renderer_Markable::editedText(editor);
    if (typed && m_editorHoldsTyping && m_editorHoldsTyping()) {
        // The Template editor took typing while this one was open: the
        // text stays here, uncommitted, for the user to take back.
        tellEditorRefusal(editor, [this] { assureTreeMayChange(); });
        return;
    }
    // The model reports a node text it changed; an unchanged one it keeps
    // without a word, and nothing is saved for it.
    bool stored = false;
    const QMetaObject::Connection watch =
        connect(treeModel(), &QAbstractItemModel::dataChanged, this, [&stored] { stored = true; });
    Tree_Markable::commitData(editor);
    disconnect(watch);
    m_refusedEditor = nullptr;
    if (stored) {
        // Confirmed by the user, so it is saved as Edit Node saves it: a
        // reload would otherwise take it back without a word.
        saveRevisedTreeUsingWorker();
        scrollLeft();
        emit nodeEditedInPlace();
    }
    if (!typed)
        return;
    // The model keeps the node's text when no stored form keeps the typed
    // one (NodeTextRule); the editor then stays open with the typing.
    const QString text = NodeTextRule::typedText(*typed);
    if (NodeTextRule::refusalOf(text) == NodeTextRule::Refusal::None)
        return;
    tellEditorRefusal(editor, [this, text] { refuseNodeText(Trim::trim(text), this); });
}

void Template::tellEditorRefusal(QWidget *editor, const std::function<void()> &tell)
{
    m_refusedEditor = editor;
    // The box takes the focus from the editor, which would end it: it stays
    // open until the box is closed. Queued, so that the box does not open
    // inside the commit.
    if (m_tellingEditorRefusal)
        return;
    m_tellingEditorRefusal = true;
    QMetaObject::invokeMethod(
        this,
        [this, tell, keep = QPointer<QWidget>(editor)] {
            tell();
            m_tellingEditorRefusal = false;
            if (keep) {
                keep->activateWindow();
                keep->setFocus();
            }
        },
        Qt::QueuedConnection);
}

void Template::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A refused text stays in its editor for correction while the user is
    // told; Escape (revert) still closes it, and so does any ending after.
    if (editor && editor == m_refusedEditor && m_tellingEditorRefusal
        && hint != QAbstractItemDelegate::RevertModelCache)
        return;
    m_refusedEditor = nullptr;
    // Tab ends the edit as a click elsewhere does: Qt would open an editor
    // on the next row.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    Tree_Markable::closeEditor(editor, hint);
}

bool Template::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (isSorting())
        return false;
    // AllEditTriggers: the editor really opens now (a triple click, or a
    // caller's edit()); the view has no other trigger.
    if (trigger == AllEditTriggers && !assureTreeMayChange())
        return false;
    if (!Tree_Markable::edit(index, trigger, event))
        return false;
    if (QWidget *editor = indexWidget(index))
        editor->installEventFilter(new EnterConfirms(editor));
    return true;
}
