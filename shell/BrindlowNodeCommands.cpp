// The guards of every command that changes the tree, and the node commands:
// each asks the Template view to change the tree, then keeps the content
// pane and the clipboard in step with it. An open editor needs nothing: the
// view refuses the change while the editor holds typing, and an untouched
// editor follows the view's save itself.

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
    clearCommentAfterEdit();
}

void Brindlow::handleAddSibling()
{
    m_template->requestAddSibling(this);
    clearCommentAfterEdit();
}

void Brindlow::handleAddParent()
{
    m_template->requestAddParent(this);
    clearCommentAfterEdit();
}

void Brindlow::handleAddNewNode()
{
    m_template->requestAddNewNode(this);
    clearCommentAfterEdit();
}

void Brindlow::handleAddLabel()
{
    m_template->requestAddLabel(this);
    clearCommentAfterEdit();
}

void Brindlow::handleEditNodeRequest()
{
    m_template->requestEditNode(this);
    clearCommentAfterEdit();
}

void Brindlow::handleDeleteNodeRequest()
{
    m_template->requestDeleteNode();
    clearCommentAfterEdit();
}

// Moves and indents keep the content pane and the clipboard as they are.

void Brindlow::handleMoveUp()
{
    m_template->requestMoveUp();
}

void Brindlow::handleMoveDown()
{
    m_template->requestMoveDown();
}

void Brindlow::handleIndentNode()
{
    m_template->requestIndentNode();
}

void Brindlow::handleUnindentNode()
{
    m_template->requestUnindentNode();
}

void Brindlow::clearCommentAfterEdit()
{
    m_comment->clear();
}
