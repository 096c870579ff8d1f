// The editor settings dialog and its "When pasting" panel.
#include "TemplateEditor.h"

#include "LabelHandler.h"
#include "Panel_Titled.h"
#include "Prefs.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString ADD_BRACKETS = QStringLiteral("addbrackets");
const QString ADD_PAGE_TITLE = QStringLiteral("addpagetitle");

// A check box made on a checkable command object: both always show the same
// state, and every change of it stores "true" or "false" under the key.
QCheckBox *makeSettingCheckBox(QAction *action, const QString &key, QWidget *parent)
{
    auto *checkBox = new QCheckBox(action->text(), parent);
    checkBox->setChecked(action->isChecked());
    QObject::connect(checkBox, &QCheckBox::toggled, action, &QAction::setChecked);
    QObject::connect(action, &QAction::toggled, checkBox, [checkBox, key](bool on) {
        const QSignalBlocker blocker(checkBox);
        checkBox->setChecked(on);
        Prefs::putBoolean(key, on);
    });
    return checkBox;
}

} // namespace

QGroupBox *TemplateEditor::Panel_Insert::create(TemplateEditor &editor)
{
    // Initial states first, so that building the panel stores nothing.
    editor.setInitialAddBrackets();
    editor.setInitialAddPageTitle();
    QGroupBox *panel = Panel_Titled::create(LabelHandler::get(QStringLiteral("w")));
    editor.m_checkbox_AddBrackets = makeSettingCheckBox(editor.m_action_AddBrackets, ADD_BRACKETS, panel);
    editor.m_checkbox_AddPageTitle = makeSettingCheckBox(editor.m_action_AddPageTitle, ADD_PAGE_TITLE, panel);
    panel->layout()->addWidget(editor.m_checkbox_AddBrackets);
    panel->layout()->addWidget(editor.m_checkbox_AddPageTitle);
    return panel;
}

QDialog *TemplateEditor::Dialog_EditorPrefs::create(TemplateEditor &editor)
{
    // Not modal: the user may go on typing while it is open.
    auto *dialog = new QDialog(&editor);
    dialog->setModal(false);
    dialog->setWindowTitle(LabelHandler::get(QStringLiteral("ej")));
    auto *layout = new QVBoxLayout(dialog);
    layout->addSpacing(10);
    editor.m_panel_Insert->setParent(dialog);
    layout->addWidget(editor.m_panel_Insert);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog->adjustSize();
    return dialog;
}

namespace {

// Shows the stored state without storing it again.
void showSetting(QAction *action, QCheckBox *checkBox, const QString &key)
{
    const bool on = Prefs::getBoolean(key);
    const QSignalBlocker actionBlocker(action);
    action->setChecked(on);
    if (checkBox) {
        const QSignalBlocker boxBlocker(checkBox);
        checkBox->setChecked(on);
    }
}

} // namespace

void TemplateEditor::setInitialAddBrackets()
{
    showSetting(m_action_AddBrackets, m_checkbox_AddBrackets, ADD_BRACKETS);
}

void TemplateEditor::setInitialAddPageTitle()
{
    showSetting(m_action_AddPageTitle, m_checkbox_AddPageTitle, ADD_PAGE_TITLE);
}

void TemplateEditor::showPrefsDialog()
{
    m_dialog_EditorPrefs->show();
    m_dialog_EditorPrefs->raise();
    m_dialog_EditorPrefs->activateWindow();
}

bool TemplateEditor::isSettingsDialogVisible() const
{
    return m_dialog_EditorPrefs && m_dialog_EditorPrefs->isVisible();
}
