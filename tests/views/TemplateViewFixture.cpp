/*
 * Builds one Template view over a temporary home and gives tests helpers to write, load and read
 * back Template files and to compare trees as lists of "level:text" lines. The constructor clears
 * the global label texts, title fetcher and settings, installs the model services, points the
 * settings at a fresh Templates folder, then creates the view, takes ownership of its scroll pane
 * and attaches a model tester. The destructor first waits for queued saves and then puts each
 * piece of global state back. Every read of a file the view may save goes through
 * TemplateSaveQueue's waitUntilIdle, so it sees the bytes of the latest save.
 */
#include "TemplateViewFixture.h"

#include "LabelHandler.h"
#include "ListLoaderUTF8.h"
#include "ModelServices.h"
#include "MyLogger.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TemplateSaveQueue.h"
#include "TestTrees.h"
#include "TreeMaker.h"
#include "WebPageScraper.h"

#include <QDir>
#include <QFile>
#include <QTest>

// m_home is made in the initializer list, so folder() already works in the body; the settings are
// set before the view is created, so the view reads the Templates folder and the sorting flag from
// them.
TemplateViewFixture::TemplateViewFixture() : m_home(std::make_unique<TestHome>())
{
    LabelHandler::reset();
    WebPageScraper::setTitleFetcher({});
    ModelServices::install();
    // The Templates folder is created before the settings name it, so the view starts with an
    // existing, empty folder.
    QDir().mkpath(folder());
    Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder()},
                             {QStringLiteral("wantssort"), QStringLiteral("false")}});
    MyLogger logger; // points the log into the temporary home
    m_view = new Template;
    // m_view stays a plain pointer and is valid only while m_pane lives.
    m_pane.reset(m_view->getScrollPane());
    m_pane->resize(400, 300);
    // The tester comes last, once the view and its model exist; in QtTest mode a wrong model
    // notification fails the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

TemplateViewFixture::~TemplateViewFixture()
{
    // Pending saves must finish before anything is torn down, or a background write could reach
    // the home after it is deleted.
    TemplateSaveQueue::instance().waitUntilIdle();
    // The tester goes before the pane, so it stops watching the model before the view and its
    // model are destroyed with the pane.
    m_tester.reset();
    m_pane.reset();
    // The pane's deletion took the view with it, so the raw pointer is cleared.
    m_view = nullptr;
    ModelServices::uninstall();
    WebPageScraper::setTitleFetcher({});
    Prefs::setMap(std::nullopt);
    MyLogger::setLogFile(std::nullopt);
    LabelHandler::reset();
    // The home is removed last, after the log file has been unset.
    m_home.reset();
}

QString TemplateViewFixture::folder() const
{
    return m_home->filePath(QStringLiteral("Templates"));
}

QString TemplateViewFixture::templateFile(const QString &name) const
{
    // An absolute path in the Templates folder, e.g. name "t" gives "<home>/Templates/t.txt", the
    // same file write() and read() use through relative paths.
    return folder() + QLatin1Char('/') + name + QStringLiteral(".txt");
}

bool TemplateViewFixture::write(const QString &name, const QByteArray &bytes) const
{
    return m_home->writeFile(QStringLiteral("Templates/") + name + QStringLiteral(".txt"), bytes);
}

QByteArray TemplateViewFixture::read(const QString &name) const
{
    // Waiting first makes the bytes include any save the view queued.
    TemplateSaveQueue::instance().waitUntilIdle();
    return m_home->readFile(QStringLiteral("Templates/") + name + QStringLiteral(".txt"));
}

bool TemplateViewFixture::load(const QString &name, const QByteArray &bytes)
{
    // Short-circuits: when the write fails, no load is tried and false is returned.
    return write(name, bytes) && m_view->loadTemplateUsingWorker(name);
}

QStringList TemplateViewFixture::shape() const
{
    return TestTrees::shape(m_view->getRoot());
}

QStringList TemplateViewFixture::fileShape(const QString &name) const
{
    TemplateSaveQueue::instance().waitUntilIdle();
    ListLoaderUTF8 loader;
    // An unreadable file gives one "(unreadable)" entry, which no real tree shape equals, so a
    // comparison fails visibly.
    const std::optional<QStringList> lines = loader.load(templateFile(name));
    if (!lines)
        return {QStringLiteral("(unreadable)")};
    TreeMaker maker;
    // The file is parsed into a fresh tree that is separate from the view's tree, so the result
    // shows what a reload would show; the tree is freed when root goes out of scope.
    const std::unique_ptr<Node_Markable> root = maker.makeTreeFromList(name + QStringLiteral(".txt"), *lines);
    return TestTrees::shape(root.get());
}

Node_Markable *TemplateViewFixture::node(const QString &text) const
{
    return TestTrees::find(m_view->getRoot(), text);
}

QString TemplateViewFixture::selectedText() const
{
    const Node_Markable *selected = m_view->getSelectedNode();
    return selected ? selected->getText() : QStringLiteral("-");
}

QString TemplateViewFixture::logText() const
{
    // Without a log file the path is empty, the open fails and an empty string is returned.
    QFile log(MyLogger::getLogFile().value_or(QString()));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool TemplateViewFixture::show()
{
    m_pane->show();
    // False when the pane is not exposed within QTest's default timeout.
    return QTest::qWaitForWindowExposed(m_pane.get());
}

bool TemplateViewFixture::request(Template *view, const QString &op, const std::optional<QString> &answer,
                                  ScriptedPrompter &prompter)
{
    // The answer is queued before the request, so the dialog the request opens takes it; the
    // request then runs with no parent widget.
    prompter.queueText(answer);
    return request(view, op, nullptr);
}

bool TemplateViewFixture::request(Template *view, const QString &op, QWidget *parent)
{
    // Each name maps to one view request; an unknown name calls nothing and returns false.
    if (op == QLatin1String("child"))
        view->requestAddChild(parent);
    else if (op == QLatin1String("new"))
        view->requestAddNewNode(parent);
    else if (op == QLatin1String("sibling"))
        view->requestAddSibling(parent);
    else if (op == QLatin1String("parent"))
        view->requestAddParent(parent);
    else if (op == QLatin1String("edit"))
        view->requestEditNode(parent);
    else if (op == QLatin1String("label"))
        view->requestAddLabel(parent);
    else if (op == QLatin1String("delete"))
        view->requestDeleteNode();
    else if (op == QLatin1String("up"))
        view->requestMoveUp();
    else if (op == QLatin1String("down"))
        view->requestMoveDown();
    else if (op == QLatin1String("indent"))
        view->requestIndentNode();
    else if (op == QLatin1String("unindent"))
        view->requestUnindentNode();
    else
        return false;
    return true;
}

QStringList TemplateViewFixture::shapeOfBytes(const QByteArray &bytes)
{
    // Bytes ending in a newline split into a last empty string, which goes to TestTrees::build
    // with the rest.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    return TestTrees::shape(TestTrees::build(lines).get());
}
