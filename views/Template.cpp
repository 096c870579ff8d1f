#include "Template.h"

#include "LabelHandler.h"
#include "Loc.h"
#include "MyLogger.h"
#include "Normalizer.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "TemplateFileReader.h"
#include "TemplateFileStamps.h"
#include "TemplateSaveQueue.h"
#include "TemplateTransferHandler.h"
#include "ThinScrollPane.h"
#include "TreeNodeMatcher.h"
#include "TreeSorter.h"
#include "Trim.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

const QString WANTS_SORT = QStringLiteral("wantssort");

// Template loads have their own worker, so a busy search never keeps the
// waiting GUI thread waiting longer.
QThreadPool &loadPool()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

// Lets go of a tree on a worker: freeing a large tree takes milliseconds
// the GUI thread need not wait for. Whoever still holds the tree (a node
// to find again) frees it when they let go.
void releaseOnWorker(std::shared_ptr<Node_Markable> tree)
{
    if (tree)
        QThreadPool::globalInstance()->start([tree = std::move(tree)]() mutable { tree.reset(); });
}

} // namespace

struct Template::LoadResult
{
    std::shared_ptr<Node_Markable> root; // null: the load failed
    QString problem;                     // why, for the log
    std::optional<FileStamp> stamp;      // the file as it was read
    QByteArray digest;                   // of the bytes read
    QStringList cutShort;                // versions from before saves cut short, claimed by the load
};

QString Template::LABEL_STRING()
{
    return LabelHandler::get(QStringLiteral("fe")) + QLatin1Char(' ');
}

Template::Template(QWidget *parent) : Tree_Markable(parent)
{
    // Drag gestures are on, but the model offers no data, so nothing is
    // ever dragged out of the tree.
    setDragEnabled(true);
    removeF2KeyAction();
    installTransferHandler();
    m_templateScroll = new ThinScrollPane(this, parent);
    // Queued: the queue emits on its own thread; the boxes open here.
    connect(TemplateSaveQueue::instance().notifier(), &TemplateSaveNotifier::reportsReady, this,
            &Template::tellSaveReports, Qt::QueuedConnection);
}

Template::~Template() = default;

void Template::removeF2KeyAction()
{
    // No key and no click on the selected row opens the in-place editor (a
    // second click there is a new selection); a triple click does
    // (Tree_Markable).
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

bool Template::isSorting()
{
    return Prefs::getBoolean(WANTS_SORT);
}

bool Template::assureNotSorting(QWidget *parent)
{
    if (!isSorting())
        return true;
    Prompter::instance()->showInformation(parent ? parent : this, LabelHandler::get(QStringLiteral("dz")));
    return false;
}

void Template::setTreeChangeGuard(std::function<bool()> editorHoldsTyping)
{
    m_editorHoldsTyping = std::move(editorHoldsTyping);
}

bool Template::assureTreeMayChange(QWidget *parent)
{
    if (!m_editorHoldsTyping || !m_editorHoldsTyping())
        return true;
    // The editor's next save would write its text over the change, and a
    // refresh of its text from the tree would drop the typing.
    Prompter::instance()->showInformation(parent ? parent : this, LabelHandler::get(QStringLiteral("fg")));
    return false;
}

void Template::clearCurrentTemplate()
{
    // The file was deleted, archived or left: what it was is of no use now.
    if (m_currentTemplate) {
        TemplateFileStamps::instance().forget(*m_currentTemplate);
        TemplateSaveQueue::instance().forgetFailure(*m_currentTemplate);
    }
    m_templateName.reset();
    m_currentTemplate.reset();
    m_shownTemplate.reset();
    m_foundNode = {};
    setRoot(std::shared_ptr<Node_Markable>());
}

bool Template::currentTemplateExists() const
{
    return m_currentTemplate && QFileInfo::exists(*m_currentTemplate);
}

void Template::doEditComplete()
{
    reloadTemplateUsingWorker();
}

void Template::doUpdateRequested()
{
    reloadTemplateUsingWorker();
}

QString Template::getStartDate() const
{
    return {};
}

QString Template::getStartTime() const
{
    return {};
}

bool Template::loadTemplateUsingWorker(const std::optional<QString> &name)
{
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    if (!folder || folder->isEmpty()) {
        MyLogger::logLine(LabelHandler::get(QStringLiteral("es")));
        return false;
    }
    std::optional<QString> oldName = std::exchange(m_templateName, name);
    std::optional<QString> oldTemplate = m_currentTemplate;
    if (name)
        m_currentTemplate = QDir(*folder).filePath(*name + QStringLiteral(".txt")); // exactly as listed
    else
        m_currentTemplate.reset();
    if (!loadTreeUsingWorker()) {
        // The view keeps showing the old Template, so it keeps its name and
        // file too: a later save can never write the old tree into the new
        // file.
        m_templateName = std::move(oldName);
        m_currentTemplate = std::move(oldTemplate);
        emit templateLoadFailed();
        return false;
    }
    scrollTop();
    scrollLeft();
    return true;
}

Template::LoadResult Template::loadFile(const std::optional<QString> &file, const QString &dataFolder)
{
    TemplateFileReader::Result read = TemplateFileReader::read(file, dataFolder);
    return LoadResult{std::move(read.root), std::move(read.problem), read.stamp, std::move(read.digest),
                      std::move(read.cutShort)};
}

bool Template::loadTreeUsingWorker()
{
    // The file must hold every edit asked for so far before it is read.
    TemplateSaveQueue::instance().waitUntilIdle();
    const std::optional<QString> file = m_currentTemplate;
    const QString dataFolder = Loc::getDataFolder();
    QFuture<LoadResult> future =
        QtConcurrent::run(&loadPool(), [file, dataFolder] { return loadFile(file, dataFolder); });
    future.waitForFinished();
    if (!future.isValid() || future.isCanceled() || future.resultCount() == 0)
        return false;
    const LoadResult result = future.result();
    if (file && !result.cutShort.isEmpty()) {
        TemplateSaveQueue::instance().tellCutShortSaves(*file, result.cutShort);
        // Before a box that says the file could not be loaded: this says why.
        if (!result.root)
            tellSaveReports();
    }
    if (!result.root) {
        if (!result.problem.isEmpty()) {
            MyLogger::logLine(result.problem);
            tellLoadFailed(file, result.problem);
        }
        return false;
    }
    if (file) {
        // The tree is the file as read now: a save compares the file with
        // this, and edits whose save failed are gone from the view.
        TemplateFileStamps::instance().noteRead(*file, result.stamp, result.digest);
        TemplateSaveQueue::instance().forgetFailure(*file);
    }
    if (m_shownTemplate && m_shownTemplate != file)
        TemplateSaveQueue::instance().forgetFailure(*m_shownTemplate);
    m_shownTemplate = file;
    std::shared_ptr<Node_Markable> oldRoot = getRootPtr();
    setRoot(result.root);
    releaseOnWorker(std::move(oldRoot));
    if (Prefs::getBoolean(WANTS_SORT))
        sortTemplate();
    emit templateLoaded();
    return true;
}

void Template::tellLoadFailed(const std::optional<QString> &file, const QString &reason)
{
    // "Can't load: name", and why on a line of its own, as the log says it.
    const QString name = file ? QFileInfo(*file).completeBaseName() : QString();
    Prompter::instance()->showInformation(this, LabelHandler::get(QStringLiteral("ew")) + QStringLiteral(": ")
                                                    + PrintableText::of(name) + QLatin1Char('\n')
                                                    + PrintableText::of(reason));
}

void Template::reloadTemplateUsingWorker()
{
    Node_Markable *selected = getSelectedNode();
    m_foundNode = selected ? NodeRef{getRootPtr(), selected} : NodeRef{};
    if (!m_templateName)
        return;
    if (loadTreeUsingWorker() && m_foundNode)
        jumpUsingWorker();
}

QStringList Template::currentLines() const
{
    Normalizer normalizer;
    return normalizer.normalize(getRoot());
}

void Template::saveTreeUsingWorker()
{
    if (!m_currentTemplate)
        return;
    // The snapshot is taken now, on the GUI thread: the file gets the tree
    // and the path as they are at this edit.
    TemplateSaveQueue::instance().enqueue(*m_currentTemplate, Normalizer().indentedLines(getRoot()),
                                          TemplateSaveQueue::Failure::QueueTells);
    emit treeWritten();
}

void Template::saveRevisedTreeUsingWorker()
{
    saveTreeUsingWorker();
    // The reload sorts again from the file; after a failed save the file
    // lacks the edit, and the reload would take it back without a word.
    if (isSorting() && !(m_currentTemplate && saveFailing(*m_currentTemplate)))
        loadTreeUsingWorker();
}

bool Template::saveFailing(const QString &file)
{
    TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    queue.waitUntilIdle();
    return queue.isFailing(file);
}

bool Template::saveCurrentTree()
{
    if (!m_currentTemplate)
        return false;
    QFuture<bool> future =
        TemplateSaveQueue::instance().enqueue(*m_currentTemplate, Normalizer().indentedLines(getRoot()));
    const bool written = future.result();
    emit treeWritten();
    return written;
}

bool Template::retryFailingSave()
{
    if (!m_currentTemplate || !saveFailing(*m_currentTemplate))
        return true;
    // A tree read from another file, or sorted for display, is not what
    // the failed save was to write.
    if (m_shownTemplate != m_currentTemplate || isSorting())
        return false;
    // The file may hold the tree already (the cause was mended and another
    // save went through meanwhile, or the failed save was the editor's):
    // nothing is rewritten then, line ends and tabs kept.
    const TemplateFileReader::Result read = TemplateFileReader::read(m_currentTemplate);
    if (read.root && Normalizer().normalize(read.root.get()) == currentLines()) {
        TemplateSaveQueue::instance().forgetFailure(*m_currentTemplate);
        return true;
    }
    return saveCurrentTree();
}

void Template::scrollLeft()
{
    horizontalScrollBar()->setValue(0);
}

void Template::scrollTop()
{
    verticalScrollBar()->setValue(0);
}

void Template::sortTemplate()
{
    std::shared_ptr<Node_Markable> oldRoot = getRootPtr();
    // The shown tree is taken apart by the sort: take it off the view first.
    setRoot(std::shared_ptr<Node_Markable>());
    TreeSorter sorter;
    setRoot(std::shared_ptr<Node_Markable>(sorter.sort(oldRoot.get())));
}

void Template::collapseTree()
{
    setTreeLevel(1);
    scrollLeft();
}

Node_Markable *Template::findMatchingNode() const
{
    return findMatchingNode(m_foundNode);
}

Node_Markable *Template::findMatchingNode(const NodeRef &target) const
{
    if (!target)
        return nullptr;
    TreeNodeMatcher matcher(getRoot());
    return matcher.findNextMatchingNode(*target.node);
}

void Template::jumpUsingWorker()
{
    // The finding runs in a later GUI event, on the tree shown then. It
    // looks for the node asked for now, even if another reload has set a
    // new foundNode in between.
    QMetaObject::invokeMethod(
        this,
        [this, target = m_foundNode] {
            if (Node_Markable *node = findMatchingNode(target))
                jumpToNode(node);
            // The old tree is needed no longer: let it go now rather than
            // at the next reload.
            if (m_foundNode.root == target.root)
                m_foundNode = {};
        },
        Qt::QueuedConnection);
}

namespace {

// The shown row of an index, -1 when it is not shown.
int rowOf(const QTreeView &tree, const QModelIndex &index, int verticalOffset)
{
    if (!index.isValid())
        return -1;
    const QRect rect = tree.visualRect(index);
    if (!rect.isValid())
        return -1;
    const int height = qMax(1, rect.height());
    return (rect.top() + verticalOffset) / height;
}

} // namespace

void Template::jumpToNode(Node_Markable *node)
{
    if (!node || node == getRoot())
        return;
    const Node_Markable *selected = getSelectedNode();
    const int oldRow = selected ? rowOf(*this, getPathForNode(selected), verticalOffset()) : 0;
    setSelectedNode(node);
    expandNode(node);
    const QModelIndex path = getPathForNode(node);
    scrollTo(path);
    const int newRow = rowOf(*this, path, verticalOffset());
    const bool upwards = oldRow > newRow;
    scrollLeft();
    QModelIndex context = path;
    for (int i = 0; i < SCROLL_OFFSET && context.isValid(); ++i)
        context = upwards ? indexAbove(context) : indexBelow(context);
    if (context.isValid())
        scrollTo(context);
}
