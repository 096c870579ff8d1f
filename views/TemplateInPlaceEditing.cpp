#include "Template.h"

#include "NodeTextRule.h"
#include "Renderer_Markable.h"
#include "Trim.h"

#include <QMetaObject>

void Template::commitData(QWidget *editor)
{
    // Nothing to tell when the editor is left as it was opened.
    const std::optional<QString> typed = Renderer_Markable::editedText(editor);
    if (typed && m_editorHoldsTyping && m_editorHoldsTyping()) {
        // The Template editor took typing while this one was open: the
        // text stays here, uncommitted, until that session ends.
        m_refusedEditor = editor;
        if (!m_tellingEditorRefusal) {
            m_tellingEditorRefusal = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    assureTreeMayChange();
                    m_tellingEditorRefusal = false;
                },
                Qt::QueuedConnection);
        }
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
    m_refusedEditor = editor;
    // The box takes the focus from the editor, which commits once more:
    // told once. Queued, so that the box does not open inside the commit.
    if (m_tellingEditorRefusal)
        return;
    m_tellingEditorRefusal = true;
    QMetaObject::invokeMethod(
        this,
        [this, text, keep = QPointer<QWidget>(editor)] {
            refuseNodeText(Trim::trim(text), this);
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
    // A refused text stays in its editor for correction; Escape (revert)
    // still closes it.
    if (editor && editor == m_refusedEditor && hint != QAbstractItemDelegate::RevertModelCache)
        return;
    m_refusedEditor = nullptr;
    Tree_Markable::closeEditor(editor, hint);
}

bool Template::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (isSorting())
        return false;
    // AllEditTriggers: the editor really opens now (a click on the selected
    // row asks for it once the double-click time has passed).
    if (trigger == AllEditTriggers && !assureTreeMayChange())
        return false;
    return Tree_Markable::edit(index, trigger, event);
}
