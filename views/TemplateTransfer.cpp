/*
 * Turns pasted and dropped text into child nodes of the Template tree. The paste key and drop
 * events fill a TransferSupport and hand it to TemplateTransferHandler, which later calls
 * insertTransferredChildNode from a queued call. That method cleans the text and sends one line to
 * insertSingleLine and several to insertMultiLine, which, by the "asblock" setting, makes one
 * bracketed node or one node per line. insertAsLines and handleMultiInsert try the insertion on a
 * TreeReadBack plan before the model is changed.
 */
#include "Template.h"

#include "NodeTextRule.h"
#include "Prefs.h"
#include "TemplateTransferHandler.h"
#include "Trim.h"
#include "TreeReadBack.h"
#include "WebPageScraper.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include <vector>

bool Template::insertTransferredChildNode(const QString &text)
{
    // A CR LF clipboard gives LF lines; other controls never reach a node.
    const QString trimmed = Trim::trim(NodeTextRule::withoutControls(text));
    // Text of only blanks or controls inserts nothing, and false tells the caller so.
    if (trimmed.isEmpty())
        return false;
    // Every paste and drop comes here, after it has returned.
    if (!assureTreeMayChange())
        return false;
    // After trimming, an inner LF means several lines: "a\nb" goes on as lines, while "a" alone
    // takes the single-line path.
    if (trimmed.contains(QLatin1Char('\n')))
        return insertMultiLine(trimmed);
    return insertSingleLine(trimmed);
}

bool Template::insertMultiLine(const QString &text)
{
    if (Prefs::getBoolean(QStringLiteral("asblock")))
        return insertAsBlock(text);
    return insertAsLines(text);
}

bool Template::insertAsBlock(const QString &text)
{
    // handleAddChild's result decides only the selection; true is returned either way, since the
    // text was taken.
    if (handleAddChild(addLabelAndBrackets(text)))
        selectParentWithoutScrolling();
    return true;
}

bool Template::insertAsLines(const QString &text)
{
    // Here and below, true is returned even when nothing is inserted: the text was handled and no
    // other path should try it.
    if (!assureNotSorting())
        return true;
    Node_Markable *parent = getSelectedNode();
    // With nothing selected, the lines go under the root.
    if (!parent)
        parent = getRoot();
    std::vector<std::unique_ptr<Node_Markable>> nodes;
    QString refused;
    QString refusedForm;
    for (const QStringView part : QStringView(text).split(QLatin1Char('\n'))) {
        const QString line = Trim::trim(part.toString());
        // Blank lines are skipped, so "a\n\n b" gives two nodes, "a" and "b".
        if (line.isEmpty())
            continue;
        const QString form = TemplateTransferHandler::wholeTextForm(line);
        const std::optional<QString> stored = NodeTextRule::storable(form);
        // Only the first refused line is kept, and it is reported after the others are inserted;
        // later refused lines are dropped without a word.
        if (!stored) {
            if (refused.isEmpty()) {
                refused = line;
                refusedForm = form;
            }
            continue;
        }
        nodes.push_back(std::make_unique<Node_Markable>(*stored));
    }
    std::vector<const Node_Markable *> added;
    for (const auto &node : nodes)
        added.push_back(node.get());
    TreeReadBack plan(getRoot());
    // The plan mirrors the real insertion at the end of parent; if the tree would not read back,
    // the model is left as it was.
    plan.insert(parent, parent->childCount(), added);
    if (!assureReadsBack(plan))
        return true;
    // One insertion for all lines: the rest of the tree keeps its expansion.
    treeModel()->insertNodes(parent, std::move(nodes), parent->childCount());
    saveRevisedTreeUsingWorker();
    if (parent == getRoot())
        selectionModel()->clearSelection();
    else
        setSelectedNode(parent);
    if (!refused.isEmpty())
        refuseNodeText(refusedForm.isEmpty() ? refused : refusedForm);
    return true;
}

bool Template::insertSingleLine(const QString &text)
{
    QString insert = TemplateTransferHandler::wholeTextForm(text);
    // A title is fetched only when "wantstitle" is set and the text starts with "http".
    if (text.startsWith(QLatin1String("http")) && Prefs::getBoolean(QStringLiteral("wantstitle"))) {
        WebPageScraper scraper;
        // An empty title counts; none (time-out, failure) leaves the address.
        if (const std::optional<QString> title = scraper.getPageTitleUsingWorker(text)) {
            const QString label = Trim::trim(NodeTextRule::withoutControls(*title));
            // An empty title keeps the address as the comment of ": ", so the row still reads
            // back; a title becomes the label of the address.
            insert = label.isEmpty() ? TemplateTransferHandler::wholeTextForm(QStringLiteral(": ") + text)
                                     : TemplateTransferHandler::labelledForm(label, text);
        }
    }
    if (handleAddChild(insert))
        selectParentWithoutScrolling();
    return true;
}

void Template::handleMultiInsert(const QString &text, Node_Markable *parent)
{
    // A null parent or one from another tree is ignored.
    if (!parent || parent->root() != getRoot())
        return;
    const std::optional<QString> stored = storableNodeText(TemplateTransferHandler::wholeTextForm(text));
    if (!stored)
        return;
    auto node = std::make_unique<Node_Markable>(*stored);
    TreeReadBack plan(getRoot());
    // The node is checked as parent's last child, the place appendNode gives it.
    plan.insert(parent, parent->childCount(), {node.get()});
    if (assureReadsBack(plan))
        treeModel()->appendNode(parent, std::move(node));
}

QString Template::addLabelAndBrackets(const QString &text)
{
    return LABEL_STRING() + addSquareBrackets(text);
}

QString Template::addSquareBrackets(const QString &text)
{
    return QLatin1Char('[') + text + QLatin1Char(']');
}

// ---- the tree's paste key and drop events ----

void Template::installTransferHandler()
{
    // The handler keeps a QPointer to this view, so its queued calls do nothing once the view is
    // gone.
    m_transferHandler = std::make_unique<TemplateTransferHandler>(this);
    // Drops land under the selected node, wherever the mouse is: no drop
    // indicator. The model exports nothing, so nothing is dragged out.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDefaultDropAction(Qt::CopyAction);
}

bool Template::event(QEvent *event)
{
    // Accepting the ShortcutOverride makes Qt deliver Paste to keyPressEvent instead of to a
    // window shortcut.
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        event->accept();
        return true;
    }
    return Tree_Markable::event(event);
}

void Template::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        // drop stays false, so importData takes the paste path with the clipboard's data.
        TemplateTransferHandler::TransferSupport support;
        support.data = QGuiApplication::clipboard()->mimeData();
        m_transferHandler->importData(support);
        event->accept();
        return;
    }
    Tree_Markable::keyPressEvent(event);
}

namespace {

// Whether a drag may drop here at all: only a copy of text or files. No
// message while the drag moves; a drop without a Template is told at the drop.
bool acceptDrag(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    // Text or URLs and a copy offer are required; anything else is refused while the drag moves,
    // with no message.
    if (!data || !(data->hasText() || data->hasUrls()) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

void Template::dragEnterEvent(QDragEnterEvent *event)
{
    acceptDrag(event);
}

void Template::dragMoveEvent(QDragMoveEvent *event)
{
    acceptDrag(event);
}

void Template::dropEvent(QDropEvent *event)
{
    TemplateTransferHandler::TransferSupport support;
    support.data = event->mimeData();
    support.drop = true;
    support.sourceActions = event->possibleActions();
    support.dropAction = event->dropAction();
    // Accepted when importData took the text; the node is made later, after this event returns.
    if (m_transferHandler->importData(support)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
