// The editor's command objects, its buttons and its tool bar.
#include "TemplateEditor.h"

#include "LabelHandler.h"
#include "ToolBar_Etched.h"

#include <QAction>
#include <QFont>
#include <QLayout>
#include <QSizePolicy>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

// One command object: its text and tool tip from the text table, its
// effect on trigger. A tool tip is shown as typed ("<date>" stays visible).
QAction *makeCommand(QObject *owner, const QString &text, const QString &tipKey,
                     std::function<void()> effect)
{
    auto *action = new QAction(text, owner);
    if (!tipKey.isEmpty())
        action->setToolTip(Qt::convertFromPlainText(LabelHandler::get(tipKey), Qt::WhiteSpaceNormal));
    if (effect)
        QObject::connect(action, &QAction::triggered, owner, [effect = std::move(effect)] { effect(); });
    return action;
}

} // namespace

void TemplateEditor::createActions()
{
    m_action_AlwaysOnTop = makeCommand(this, actionText(QStringLiteral("I")), QStringLiteral("H"),
                                       [this] { toggleAlwaysOnTop(); });
    m_action_AlwaysOnTop->setCheckable(true);
    m_action_WrapText = makeCommand(this, actionText(QStringLiteral("ei")), QStringLiteral("eh"),
                                    [this] { toggleLineWrap(); });
    m_action_WrapText->setCheckable(true);
    m_action_Normalize = makeCommand(this, actionText(QStringLiteral("G")), QStringLiteral("F"),
                                     [this] { requestNormalize(); });
    m_action_EditUndo = makeCommand(this, actionText(QStringLiteral("B")), QStringLiteral("A"),
                                    [this] { doUndoAction(); });
    m_action_EditRedo = makeCommand(this, actionText(QStringLiteral("y")), QStringLiteral("x"),
                                    [this] { doRedoAction(); });
    m_action_Indent = makeCommand(this, actionText(QStringLiteral("ac")), QStringLiteral("ab"),
                                  [this] { requestIndent(); });
    m_action_Unindent = makeCommand(this, actionText(QStringLiteral("ef")), QStringLiteral("ee"),
                                    [this] { requestUnindent(); });
    m_action_EditCancel = makeCommand(this, actionText(QStringLiteral("t")), QStringLiteral("s"),
                                      [this] { requestCancel(); });
    m_action_EditDone = makeCommand(this, actionText(QStringLiteral("v")), QStringLiteral("u"),
                                    [this] { requestDone(); });
    m_action_ShowPrefs = makeCommand(this, actionText(QStringLiteral("Q")), QStringLiteral("P"),
                                     [this] { showPrefsDialog(); });
    m_action_Paste = makeCommand(this, actionText(QStringLiteral("J")), QStringLiteral("K"),
                                 [this] { requestPaste(); });
    // The two paste settings follow their check boxes (Panel_Insert).
    m_action_AddBrackets = makeCommand(this, actionText(QStringLiteral("q")), QString(), {});
    m_action_AddBrackets->setCheckable(true);
    m_action_AddPageTitle = makeCommand(this, actionText(QStringLiteral("r")), QString(), {});
    m_action_AddPageTitle->setCheckable(true);
}

QToolBar *TemplateEditor::ToolBar_Editor::create(TemplateEditor &editor)
{
    QToolBar *toolBar = ToolBar_Etched::create(&editor);
    // Tight and in a slightly smaller font, so that every button fits the
    // default 600-pixel width instead of hiding behind the overflow arrow.
    toolBar->layout()->setSpacing(1);
    QFont font = toolBar->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    toolBar->setFont(font);
    // Commands rather than button widgets: a narrow window then offers the
    // buttons that do not fit in the bar's extension menu.
    editor.m_toggle_AlwaysOnTop = ToolBar_Etched::addToggle(toolBar, editor.m_action_AlwaysOnTop);
    editor.m_button_Paste = ToolBar_Etched::addCommand(toolBar, editor.m_action_Paste);
    editor.m_toggle_WrapText = ToolBar_Etched::addToggle(toolBar, editor.m_action_WrapText);
    editor.m_button_Normalize = ToolBar_Etched::addCommand(toolBar, editor.m_action_Normalize);
    editor.m_button_EditUndo = ToolBar_Etched::addCommand(toolBar, editor.m_action_EditUndo);
    editor.m_button_EditRedo = ToolBar_Etched::addCommand(toolBar, editor.m_action_EditRedo);
    editor.m_button_Indent = ToolBar_Etched::addCommand(toolBar, editor.m_action_Indent);
    editor.m_button_Unindent = ToolBar_Etched::addCommand(toolBar, editor.m_action_Unindent);
    auto *gap = new QWidget(toolBar);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(gap);
    editor.m_button_EditCancel = ToolBar_Etched::addCommand(toolBar, editor.m_action_EditCancel);
    editor.m_button_ShowPrefs = ToolBar_Etched::addCommand(toolBar, editor.m_action_ShowPrefs);
    // A click leaves the focus where it was: Paste needs the last text
    // component, Undo and Indent the caret of the text area.
    for (QToolButton *button : {editor.m_toggle_AlwaysOnTop, editor.m_toggle_WrapText,
                                editor.m_button_Paste, editor.m_button_Normalize,
                                editor.m_button_EditUndo, editor.m_button_EditRedo,
                                editor.m_button_Indent, editor.m_button_Unindent,
                                editor.m_button_EditCancel, editor.m_button_ShowPrefs})
        button->setFocusPolicy(Qt::NoFocus);
    return toolBar;
}
