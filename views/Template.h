#pragma once

#include "Node_Markable.h"
#include "Provider_StartDate.h"
#include "Provider_StartTime.h"
#include "Tree_Markable.h"

#include <QString>

#include <memory>
#include <optional>

class ThinScrollPane;

// The one tree control of the main window: shows the current Template as a
// tree under a hidden synthetic root, knows its name and file, loads the file
// on a worker while the GUI thread waits, and saves the tree through the
// serial save queue after every structural change.
//
// Invariant: the name, the file and the shown tree belong together. A load
// that fails (a file that is there but unreadable or unseen, binary, or not
// UTF-8) leaves all three as they were, tells the user and emits
// templateLoadFailed. Only a name with nothing behind it loads as empty.
//
// The view lives in its scroll pane (getScrollPane), which owns it: whoever
// places the pane owns both, and deleting the pane deletes the view.
class Template : public Tree_Markable, public Provider_StartDate, public Provider_StartTime
{
    Q_OBJECT

public:
    static constexpr int SCROLL_OFFSET = 4;
    // The text "fe" and one space.
    static QString LABEL_STRING();

    // A node of some tree, kept together with that tree, so it stays valid
    // after the view has loaded another tree.
    struct NodeRef
    {
        std::shared_ptr<Node_Markable> root;
        Node_Markable *node = nullptr;
        explicit operator bool() const { return root && node; }
    };

    explicit Template(QWidget *parent = nullptr);
    ~Template() override;

    // False, after the message "Tree must be unsorted", while the sorted
    // display is on.
    bool assureNotSorting();
    // No Template is current any more; the tree is empty.
    void clearCurrentTemplate();
    bool currentTemplateExists() const;
    // The editor's Done and update: reload and find the selected node again.
    void doEditComplete();
    void doUpdateRequested();
    std::optional<QString> getCurrentTemplate() const { return m_currentTemplate; }
    ThinScrollPane *getScrollPane() const { return m_templateScroll; }
    // Nothing records a start date or time: always a null text.
    QString getStartDate() const override;
    QString getStartTime() const override;
    std::optional<QString> getTemplateName() const { return m_templateName; }

    // In-place editing starts only from the mouse (a click on the selected
    // row), never from F2.
    void removeF2KeyAction();

    // Makes the named Template current and shows it from its top-left
    // corner. False when no Templates Folder is set or the file could not be
    // read; then nothing changes.
    bool loadTemplateUsingWorker(const std::optional<QString> &name);
    // Loads the current Template into a new tree and shows it (sorted while
    // the sorted display is on). The GUI thread waits. False, with the tree
    // left as it was, when the load failed.
    bool loadTreeUsingWorker();
    // Loads the current Template again and finds the selected node again.
    void reloadTemplateUsingWorker();

    // Queues a save of the tree as it is now; returns at once.
    void saveTreeUsingWorker();
    // The save of every structural edit (reloads afterwards while sorted).
    void saveRevisedTreeUsingWorker();
    // Saves the tree as it is now and waits for the result: true when the
    // file was written.
    bool saveCurrentTree();
    // The tree's lines as the Template file holds them.
    QStringList currentLines() const;

    void scrollLeft();
    void scrollTop();
    // The display-only sort of the top level.
    void sortTemplate();
    void collapseTree() override;

    // ---- finding the node again ----
    // The first node of the shown tree (root skipped) equal to foundNode.
    Node_Markable *findMatchingNode() const;
    // Finds foundNode in the shown tree in a later GUI event and jumps to it.
    void jumpUsingWorker();
    // Selects the node and scrolls it into view with SCROLL_OFFSET rows of
    // context in the direction of the jump.
    void jumpToNode(Node_Markable *node);
    const NodeRef &foundNode() const { return m_foundNode; }

signals:
    // A load read a new tree into the view (not emitted for a failed load).
    void templateLoaded();
    // loadTemplateUsingWorker failed: the view still shows the Template it
    // showed before (getTemplateName), which the Templates list selects again.
    void templateLoadFailed();

private:
    struct LoadResult;
    static LoadResult loadFile(const std::optional<QString> &file);
    // The message box for a file that is there but could not be shown.
    void tellLoadFailed(const std::optional<QString> &file);
    Node_Markable *findMatchingNode(const NodeRef &target) const;

    NodeRef m_foundNode;
    std::optional<QString> m_templateName;
    std::optional<QString> m_currentTemplate;
    ThinScrollPane *m_templateScroll = nullptr;
};
