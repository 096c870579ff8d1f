#pragma once

#include "Node_Markable.h"
#include "Provider_StartDate.h"
#include "Provider_StartTime.h"
#include "Tree_Markable.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Dialogs;
class TemplateTransferHandler;
class ThinScrollPane;
class TreeReadBack;
class TreeNodeMatcher;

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
    using Tree_Markable::edit;

    // False, after the message "Tree must be unsorted" over parent (none:
    // this view's window), while the sorted display is on.
    bool assureNotSorting(QWidget *parent = nullptr);
    // The sorted display is on.
    static bool isSorting();
    // The Template editor and this view are two editors of one file: the
    // tree never changes while the editor holds typing of its own on the
    // shown file. The guard answers whether it does; the editor sets it.
    void setTreeChangeGuard(std::function<bool()> editorHoldsTyping);
    // False, after "Must close editor first" over parent (none: this view's
    // window), while the guard says the editor holds typing. Every command
    // that changes the tree asks it before it asks anything else.
    bool assureTreeMayChange(QWidget *parent = nullptr);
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

    // In-place editing starts only from the mouse (a triple click on a row),
    // never from F2 or a click on the selected row.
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
    // The save of every structural edit. While sorted it reloads afterwards
    // to sort again, unless the save failed: then the tree shown keeps the
    // edit, and the failure stays for leaving and closing to ask about.
    void saveRevisedTreeUsingWorker();
    // Once every queued save is written: true when the file's last save
    // failed. The one question every end of an edit (an editor session, a
    // re-read of the tree) asks before it lets the tree or the text go.
    static bool saveFailing(const QString &file);
    // Saves the tree as it is now and waits for the result: true when the
    // file was written.
    bool saveCurrentTree();
    // The tree's lines as the Template file holds them.
    QStringList currentLines() const;
    // Writes the shown tree again when its file's last save failed (not
    // while sorted: the file keeps its order); nothing is written when the
    // file already reads back as the tree. True when no save of the shown
    // file is failing afterwards.
    bool retryFailingSave();
    // Closing: once every queued save is written and told, true when the
    // window may close; when a save failed, the user is asked (the failed
    // files named) and keeping the window open is the default.
    bool mayClose(QWidget *parent);
    // Leaving the shown Template (another Template, a reload, archive,
    // rename, delete, another folder): once every queued save is written,
    // true when the view may let go of its tree; when the Template's last
    // save failed, the user is asked first, as at closing, and staying is
    // the default. The failure is forgotten when the view then loads another
    // tree or is cleared, so a command that stops after a Yes keeps it.
    bool mayLeave(QWidget *parent);

    void scrollLeft();
    void scrollTop();
    // The display-only sort of the top level.
    void sortTemplate();
    void collapseTree() override;

    // ---- node editing (TemplateNodeEditing.cpp) ----
    // A request asks over parent for a text where one is needed (a cancelled
    // dialog changes nothing) and hands the answer to its handle operation.
    // An answer no node can store as it is meant is refused with the reason
    // and shown again in the dialog for correction; an add that could not
    // keep the file's order is refused before its dialog opens.
    // The callers have checked that a Template is selected, a node other
    // than the root is selected (not for a new node or a child) and the
    // sorted display is off; the operations still do nothing without a
    // node to work on.
    void requestAddChild(QWidget *parent);
    void requestAddNewNode(QWidget *parent);
    void requestAddSibling(QWidget *parent);
    void requestAddParent(QWidget *parent);
    void requestEditNode(QWidget *parent);
    void requestAddLabel(QWidget *parent);
    void requestDeleteNode();
    // Each move request saves and selects the node again, also when nothing
    // moved.
    void requestMoveUp();
    void requestMoveDown();
    void requestIndentNode();
    void requestUnindentNode();

    // Handles change the tree through the model, save through the save queue
    // and select the node to see next. True when the tree changed. A text
    // that would not read back as the same single node is stored in a form
    // that does, or refused with a message saying why. A change after which
    // the file would read back as another tree (a node that leaves a "["
    // open at its end takes the lines after it: TreeReadBack) is refused
    // with a message, and nothing changes. Messages open over messageParent
    // (none: this view's window).
    bool handleAddChild(const QString &text, QWidget *messageParent = nullptr);
    bool handleAddNewNode(const QString &text);
    bool handleAddSibling(const QString &text);
    bool handleAddParent(const QString &text);
    bool handleEditNode(const QString &text);
    bool handleAddLabel(const QString &text);
    // The node and its subtree leave the tree and go to the deleted-nodes
    // file; the node before it in pre-order is selected.
    bool handleDeleteNode(Node_Markable *node);
    // The moves change the tree only; the requests save and reselect.
    bool handleMoveUp(Node_Markable *node);
    bool handleMoveUp();
    bool handleMoveDown(Node_Markable *node);
    bool handleMoveDown();
    bool handleIndentNode(Node_Markable *node);
    bool handleUnindentNode(Node_Markable *node);

    // The text trimmed (characters up to U+0020), nothing when nothing is
    // left or there was no text.
    static std::optional<QString> getTrimmedResult(const std::optional<QString> &text);
    // Expands the node, selects it (a new selection), scrolls it into view
    // and scrolls fully left.
    void selectAndScrollToNode(Node_Markable *node);
    void expandSelectedNode(Node_Markable *node);

    // ---- finding and jumping (TemplateJumping.cpp) ----
    // The first node of the shown tree (root skipped) equal to foundNode.
    Node_Markable *findMatchingNode() const;
    // Finds foundNode in the shown tree in a later GUI event and jumps to it.
    void jumpUsingWorker();
    // Selects the node and scrolls it into view with SCROLL_OFFSET rows of
    // context in the direction of the jump.
    void jumpToNode(Node_Markable *node);
    // Jumps to the matcher's next node equal to node, when there is one.
    void jumpToMatchingNode(TreeNodeMatcher &matcher, const Node_Markable *node);
    // Finds a node equal to node (of any tree) in the shown tree and jumps to
    // it; nothing for null.
    void jumpToNodeInCurrentTemplate(const Node_Markable *node);
    // Makes the named Template current, loads it and, in a later GUI event,
    // jumps to its node equal to node. The reference keeps node's tree alive.
    // Asks first when the shown Template's save failed (mayLeave).
    void jumpToNodeInNewTemplateUsingWorker(const QString &name, const NodeRef &node);
    // Selects the selected node's parent without scrolling, reported once;
    // nothing for a top-level node or without a selection.
    void selectParentWithoutScrolling();
    const NodeRef &foundNode() const { return m_foundNode; }

    // ---- paste and drop (TemplateTransfer.cpp) ----
    // The handler of pastes and drops on the tree, owned by the view.
    TemplateTransferHandler *transferHandler() const { return m_transferHandler.get(); }
    // A transferred text becomes nodes under the selected node (the top
    // level when nothing is selected). False when nothing was accepted.
    bool insertTransferredChildNode(const QString &text);
    bool insertMultiLine(const QString &text);
    bool insertAsBlock(const QString &text);
    bool insertAsLines(const QString &text);
    bool insertSingleLine(const QString &text);
    // Appends a node with the text to parent's children; no save.
    void handleMultiInsert(const QString &text, Node_Markable *parent);
    // LABEL_STRING + "[" + text + "]".
    static QString addLabelAndBrackets(const QString &text);
    static QString addSquareBrackets(const QString &text);

    // ---- deleted-nodes record (TemplateNodeEditing.cpp, DeletedNodesFile) ----
    // Appends the record of a subtree that has left the tree.
    void saveDeletedNode(const Node_Markable &node);
    // "Deleted <short date and time> from <Template file>".
    QString getDeletedNodeHeader() const;

protected:
    // The paste key reaches the tree even when a window action has it.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Only Enter confirms an in-place edit (TemplateInPlaceEditing.cpp): a
    // click elsewhere, the focus leaving, Tab and Escape end it without a
    // change. A confirmed text that the model refuses is told to the user,
    // and the editor stays open with the typed text; a text the model
    // stores is saved as Edit Node saves it; an editor left as it was opened
    // writes nothing.
    void commitData(QWidget *editor) override;
    // No in-place editor while the sorted display is on: its save would
    // write the sorted order into the file.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

signals:
    // A load read a new tree into the view (not emitted for a failed load).
    void templateLoaded();
    // A save of the shown tree was asked for (every structural edit, paste,
    // drop, in-place edit, the generator's Add): the one place an untouched
    // editor follows the tree from, with templateLoaded.
    void treeWritten();
    // A node's text was changed in place and its save asked for.
    void nodeEditedInPlace();
    // loadTemplateUsingWorker failed: the view still shows the Template it
    // showed before (getTemplateName), which the Templates list selects again.
    void templateLoadFailed();

private:
    // The form of a text that a node keeps through a save and a reload
    // (controls dropped, trimmed); nothing, after a message, when there is
    // none, and nothing for a blank text.
    std::optional<QString> storableNodeText(const QString &text, QWidget *parent = nullptr);
    // Tells over parent (none: this view's window) why the text cannot be
    // stored (NodeTextRule's refusal), the text's first line beneath; also
    // in the log.
    void refuseNodeText(const QString &text, QWidget *parent = nullptr);
    // Tells a refused in-place text (tell opens the box, queued) while the
    // editor stays open with it, then gives the editor the focus again.
    void tellEditorRefusal(QWidget *editor, const std::function<void()> &tell);
    // The same for a refusal of the key's text.
    void tellRefusal(const QString &key, const QString &text, QWidget *parent);
    // Tells over parent why the node cannot keep the label.
    void tellLabelRefusal(const QString &label, QWidget *parent);
    // Asks with the dialog until the answer is one a node can store as it
    // is meant (or Cancel): a refused answer is told and given back in the
    // dialog for correction. An answer equal to unchanged is handed back
    // as it is (Edit with nothing changed).
    std::optional<QString> askNodeText(Dialogs &dialog, QWidget *parent, const QString &title,
                                       const QString &initial,
                                       const std::optional<QString> &unchanged = std::nullopt);
    // False, after telling over parent which node would take the lines
    // after it, when the planned change would make the file read back as
    // another tree.
    bool assureReadsBack(const TreeReadBack &plan, QWidget *parent = nullptr);
    // The same check for a new node as the last child of parent, or right
    // after sibling: made before its dialog opens.
    bool assureLineFits(Node_Markable *parent, int index, QWidget *dialogParent);
    // A move request's common end: save, then select the node again.
    void finishMove(Node_Markable *node, bool (Template::*move)(Node_Markable *));
    void installTransferHandler();

    struct LoadResult;
    static LoadResult loadFile(const std::optional<QString> &file, const QString &dataFolder);
    // The message box for a file that is there but could not be shown,
    // with the reason the log gives.
    void tellLoadFailed(const std::optional<QString> &file, const QString &reason);
    Node_Markable *findMatchingNode(const NodeRef &target) const;
    // The save queue's reports (TemplateSaveTelling.cpp): a failed save, a
    // version written outside the program and kept as a copy.
    // Shows them one after another, never a second box from inside one.
    void tellSaveReports();

    NodeRef m_foundNode;
    std::unique_ptr<TemplateTransferHandler> m_transferHandler;
    std::optional<QString> m_templateName;
    std::optional<QString> m_currentTemplate;
    ThinScrollPane *m_templateScroll = nullptr;
    std::optional<QString> m_shownTemplate; // the file the shown tree was read from
    bool m_tellingSaveReports = false;
    // A change refused by assureReadsBack since the flag was cleared.
    bool m_changeRefused = false;
    // The in-place editor whose text was refused: it stays open.
    QPointer<QWidget> m_refusedEditor;
    bool m_tellingEditorRefusal = false;
    std::function<bool()> m_editorHoldsTyping;
};
