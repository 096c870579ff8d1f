#include "Template.h"

#include "NodeTextRule.h"
#include "Renderer_Markable.h"
#include "Trim.h"

#include <QMetaObject>

void Template::commitData(QWidget *editor)
{
    // Nothing to tell when the editor is left as it was opened.
    const std::optional<QString> typed = Renderer_Markable::editedText(editor);
    Tree_Markable::commitData(editor);
    m_refusedEditor = nullptr;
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
