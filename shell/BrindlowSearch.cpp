// The search box and the search window. The box and the commands that reach
// these operations exist; the searching itself comes with the search work.

#include "Brindlow.h"

#include "TextField_Limited.h"

#include <QAction>
#include <QLineEdit>

QLineEdit *Brindlow::createTextField_Search()
{
    // Its Enter and key-release listeners (handleEnterPressed,
    // doSearchPartialAction) will be added here.
    return new TextField_Limited(100);
}

void Brindlow::createSearchFrame()
{
    // The search window (Template view, Templates list, action_ChangeTemplate,
    // action_EnterPressed) will be made here into m_searchFrame.
}

void Brindlow::handleSearchCurrentRequest()
{
    m_action_SearchNext->setEnabled(false);
    if (!assureTemplateSelected())
        return;
    // The search for the box's trimmed text from the top of the tree will go here.
}

void Brindlow::doSearchNextAction()
{
    // The walk on to the next hit of the search in progress will go here.
}

void Brindlow::handleSearchAllRequest()
{
    if (!assureNotSorting())
        return;
    // temporarilySetOnTopOff, closeCurrentSearch and the search window's
    // searchFrameRequested with the box's trimmed text will go here.
}

void Brindlow::closeCurrentSearch()
{
    // Ending the search in progress (searcher gone, Next disabled, tree
    // selection cleared) will go here.
}

void Brindlow::requestSearchFocus()
{
    m_textField_Search->setFocus();
}

void Brindlow::closeSearchFrameIfVisible()
{
    // A visible search window's closeWindowAndSavePrefs will go here.
}

void Brindlow::clearSearchFrameModel()
{
    // The search window's clearModel (a running search stopped, every hit of
    // the Templates Folder left behind gone, "Nothing found") will go here.
}
