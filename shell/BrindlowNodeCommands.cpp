// The guards of every command that changes the tree, and the node commands:
// each asks the Template view to change the tree, then keeps the content
// pane, the clipboard and an open editor in step with it.

#include "Brindlow.h"

#include "Comment.h"
#include "LabelHandler.h"
#include "Prefs.h"
#include "Prompter.h"
#include "Template.h"
#include "TemplatesList.h"

// ---- guards -----------------------------------------------------------------

bool Brindlow::legalNodeSelected() const
{
    const Node_Markable *node = m_template->getSelectedNode();
    return node && node != m_template->getRoot();
}

bool Brindlow::assureTemplateSelected()
{
    if (m_templatesList->getSelectedName() && m_template->currentTemplateExists())
        return true;
    showStandardMessage(LabelHandler::get(QStringLiteral("av")));
    return false;
}

bool Brindlow::assureNodeSelected()
{
    if (legalNodeSelected())
        return true;
    showStandardMessage(LabelHandler::get(QStringLiteral("bv")));
    return false;
}

bool Brindlow::assureNotSorting()
{
    if (!Prefs::getBoolean(QStringLiteral("wantssort")))
        return true;
    showStandardMessage(LabelHandler::get(QStringLiteral("dz")));
    return false;
}

bool Brindlow::assureNodeSelectedAndNotSorting()
{
    // At most one message: the first guard that fails stops the others.
    return assureTemplateSelected() && assureNodeSelected() && assureNotSorting();
}

void Brindlow::showStandardMessage(const QString &text)
{
    Prompter::instance()->showInformation(this, text);
}

void Brindlow::showCloseEditorMessage()
{
    showStandardMessage(LabelHandler::get(QStringLiteral("fg")));
}

// ---- node commands ----------------------------------------------------------

void Brindlow::handleAddChild()
{
    m_template->requestAddChild(this);
    clearCommentAndUpdateEditor();
}

void Brindlow::handleAddSibling()
{
    m_template->requestAddSibling(this);
    clearCommentAndUpdateEditor();
}

void Brindlow::handleAddParent()
{
    m_template->requestAddParent(this);
    clearCommentAndUpdateEditor();
}

void Brindlow::handleAddNewNode()
{
    m_template->requestAddNewNode(this);
    clearCommentAndUpdateEditor();
}

void Brindlow::handleAddLabel()
{
    m_template->requestAddLabel(this);
    clearCommentAndUpdateEditor();
}

void Brindlow::handleEditNodeRequest()
{
    m_template->requestEditNode(this);
    clearCommentAndUpdateEditor();
}

void Brindlow::handleDeleteNodeRequest()
{
    m_template->requestDeleteNode();
    clearCommentAndUpdateEditor();
}

// Moves and indents keep the content pane and the clipboard as they are.

void Brindlow::handleMoveUp()
{
    m_template->requestMoveUp();
    updateEditorIfVisible();
}

void Brindlow::handleMoveDown()
{
    m_template->requestMoveDown();
    updateEditorIfVisible();
}

void Brindlow::handleIndentNode()
{
    m_template->requestIndentNode();
    updateEditorIfVisible();
}

void Brindlow::handleUnindentNode()
{
    m_template->requestUnindentNode();
    updateEditorIfVisible();
}

void Brindlow::clearCommentAndUpdateEditor()
{
    m_comment->clear();
    updateEditorIfVisible();
}
