// The search box and the search window as the main window uses them: the
// box finds nodes of the shown tree as the user types, Next walks on, and
// Search All hands the box's text to the search window.

#include "Brindlow.h"

#include "Node_Markable.h"
#include "SearchWindow.h"
#include "Template.h"
#include "TemplatesList.h"
#include "TextField_Limited.h"
#include "TreeSearcher.h"
#include "Trim.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>

namespace {

// Calls the main window's search on every key released in the box, whatever
// the key; the key itself goes on to the box.
class KeyReleaseListener final : public QObject
{
public:
    KeyReleaseListener(Brindlow &brindlow, QObject *parent)
        : QObject(parent), m_brindlow(brindlow)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            m_brindlow.doSearchPartialAction();
        return QObject::eventFilter(watched, event);
    }

private:
    Brindlow &m_brindlow;
};

} // namespace

class Brindlow::TextField_Search
{
public:
    // The 100-character box: Enter runs handleEnterPressed, every key
    // released runs doSearchPartialAction. No tool tip.
    static QLineEdit *create(Brindlow &brindlow)
    {
        auto *field = new TextField_Limited(LIMIT);
        connect(field, &QLineEdit::returnPressed, &brindlow,
                [&brindlow] { brindlow.handleEnterPressed(); });
        field->installEventFilter(new KeyReleaseListener(brindlow, field));
        return field;
    }

private:
    static constexpr int LIMIT = 100;
};

QLineEdit *Brindlow::createTextField_Search()
{
    watchTreeForSearch();
    return TextField_Search::create(*this);
}

void Brindlow::createSearchFrame()
{
    // A separate top-level window that the main window owns for the run.
    m_searchFrame = new SearchFrame(m_template, m_templatesList, m_action_ChangeTemplate,
                                    m_action_EnterPressed, this);
    m_searchFrame->setObjectName(QStringLiteral("searchFrame"));
    // A hit in another Template ends an editor session first, or not at all.
    m_searchFrame->setLeavingCheck([this] { return requestEditorSaveOrNotIfVisible(); });
}

void Brindlow::watchTreeForSearch()
{
    // The search box's walk must never go on in a tree that was replaced
    // (a load, a reload, the sorted display taking the old tree apart) or
    // whose nodes were added, removed or moved: it ends there. A changed
    // text or mark leaves every node where it was, so the walk goes on.
    const TreeModel_Empty *model = m_template->treeModel();
    const auto end = [this] { endTreeSearchOnTreeChange(); };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, end);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, end);
    connect(model, &QAbstractItemModel::rowsInserted, this, end);
    connect(model, &QAbstractItemModel::rowsMoved, this, end);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, end);
}

void Brindlow::endTreeSearchOnTreeChange()
{
    if (!m_treeSearcher)
        return;
    // Unlike closeCurrentSearch the selection stays: it belongs to whatever
    // changed the tree, and the model is in the middle of its change here.
    m_treeSearcher.reset();
    m_treeSearcherRoot.reset();
    if (m_action_SearchNext)
        m_action_SearchNext->setEnabled(false);
}

void Brindlow::doSearchPartialAction()
{
    const QString text = m_textField_Search->text();
    if (text.isEmpty())
        return;
    if (!m_template->getCurrentTemplate())
        return;
    startTreeSearch(text);
}

void Brindlow::startTreeSearch(const QString &text)
{
    // Held with its tree, so the walk can never outlive the nodes it walks.
    m_treeSearcherRoot = m_template->getRootPtr();
    m_treeSearcher = std::make_shared<TreeSearcher>(m_treeSearcherRoot.get());
    Node_Markable *node = m_treeSearcher->searchNew(text);
    if (!node) {
        closeCurrentSearch();
        return;
    }
    m_action_SearchNext->setEnabled(true);
    m_template->jumpToNode(node);
}

void Brindlow::handleSearchCurrentRequest()
{
    m_action_SearchNext->setEnabled(false);
    if (!assureTemplateSelected())
        return;
    const QString text = Trim::trim(m_textField_Search->text());
    if (text.isEmpty())
        return;
    startTreeSearch(text);
}

void Brindlow::doSearchNextAction()
{
    if (!m_treeSearcher)
        return;
    // The tree signals end the search when it is replaced; this holds even
    // if one was missed.
    if (m_template->getRootPtr() != m_treeSearcherRoot) {
        closeCurrentSearch();
        return;
    }
    Node_Markable *node = m_treeSearcher->searchAgain();
    if (!node) {
        closeCurrentSearch();
        return;
    }
    m_template->jumpToNode(node);
}

void Brindlow::closeCurrentSearch()
{
    m_treeSearcher.reset();
    m_treeSearcherRoot.reset();
    m_action_SearchNext->setEnabled(false);
    // Selecting the hidden root leaves no row selected.
    m_template->setSelectedNode(m_template->getRoot());
}

void Brindlow::handleEnterPressed()
{
    if (Trim::trim(m_textField_Search->text()).isEmpty())
        return;
    enterPressed();
}

void Brindlow::handleSearchAllRequest()
{
    if (!assureNotSorting())
        return;
    temporarilySetOnTopOff();
    closeCurrentSearch();
    if (m_searchFrame)
        m_searchFrame->searchFrameRequested(Trim::trim(m_textField_Search->text()));
}

void Brindlow::requestSearchFocus()
{
    m_textField_Search->setFocus();
}

void Brindlow::closeSearchFrameIfVisible()
{
    if (m_searchFrame && m_searchFrame->isVisible())
        m_searchFrame->closeWindowAndSavePrefs();
}

void Brindlow::clearSearchHits()
{
    if (m_searchFrame)
        m_searchFrame->clearModel();
}
