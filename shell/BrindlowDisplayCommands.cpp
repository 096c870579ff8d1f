// Display commands: sorted display, parenthesised text, hiding the content
// pane, and clearing, deselecting, collapsing and expanding the tree.

#include "Brindlow.h"

#include "Comment.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TreeNodeMatcher.h"

#include <QAction>
#include <QCheckBox>

void Brindlow::handleWantsSortClicked()
{
    Prefs::putBoolean(QStringLiteral("wantssort"), m_action_WantsSort->isChecked());
    if (m_action_WantsSort->isChecked() && isTemplateEditorVisible()) {
        // The editor shows the file's order; a sorted tree would not match it.
        m_action_WantsSort->setChecked(false);
        Prefs::putBoolean(QStringLiteral("wantssort"), m_action_WantsSort->isChecked());
        showCloseEditorMessage();
        return;
    }
    // The tree is read again from its file.
    const LeaveScope leaving(m_leaveAgreed);
    if (!mayLeaveTemplate()) {
        m_action_WantsSort->setChecked(!m_action_WantsSort->isChecked());
        Prefs::putBoolean(QStringLiteral("wantssort"), m_action_WantsSort->isChecked());
        return;
    }
    m_template->reloadTemplateUsingWorker();
    m_template->setFocus();
}

void Brindlow::reloadTemplateAfterParensRequest()
{
    const LeaveScope leaving(m_leaveAgreed);
    if (!mayLeaveTemplate()) {
        // The tree and its edit stay; only the painting follows the setting.
        m_template->doItemsLayout();
        m_template->viewport()->update();
        return;
    }
    m_template->reloadTemplateUsingWorker();
}

void Brindlow::requestContentHidden()
{
    const bool hidden = m_checkbox_WantsContentHidden->isChecked();
    Prefs::putBoolean(QStringLiteral("hidecontent"), hidden);
    m_comment->setVisible(!hidden);
}

void Brindlow::requestPasswordHidden()
{
    const bool hidden = m_checkbox_WantsPasswordHidden->isChecked();
    Prefs::putBoolean(QStringLiteral("hidepassword"), hidden);
    m_comment->setVisible(!hidden);
}

void Brindlow::requestDeselectNodes()
{
    m_template->clearAll();
    // Selecting the hidden root leaves no row selected.
    m_template->setSelectedNode(m_template->getRoot());
    m_template->setFocus();
    m_comment->clear();
    setClipboardText(QString());
}

Node_Markable *Brindlow::findNodeAgain(const std::shared_ptr<Node_Markable> &root,
                                       Node_Markable *node) const
{
    if (!root || !node || node == root.get())
        return nullptr;
    if (m_template->getRootPtr() == root)
        return node;
    // The tree was replaced meanwhile (an editor finished by the focus
    // change reloads it): the node is looked for by its value.
    TreeNodeMatcher matcher(m_template->getRoot());
    return matcher.findNextMatchingNode(*node);
}

void Brindlow::requestClearAll()
{
    // Held with its tree, so it stays valid whatever the deselect reloads.
    const std::shared_ptr<Node_Markable> root = m_template->getRootPtr();
    Node_Markable *selected = m_template->getSelectedNode();
    requestDeselectNodes();
    if (Node_Markable *node = findNodeAgain(root, selected))
        m_template->setSelectedNode(node);
}

void Brindlow::requestCollapseTemplate()
{
    m_template->collapseTree();
    m_template->setFocus();
}

void Brindlow::requestClearAndCollapse()
{
    requestClearAll();
    requestCollapseTemplate();
}

void Brindlow::requestExpandTemplate()
{
    m_template->expandTree();
    m_template->setFocus();
}
