// The search window as the main window opens and uses it: Search All with
// the box's text over every Template, hits leading to their node in the
// Template shown or in another one, Enter and double click on a hit, the
// sorted display refusing, a Templates Folder switch clearing the hits, and
// the focus rule hiding the window.

#include "BrindlowFixture.h"

#include "Node_Markable.h"
#include "Prefs.h"
#include "SearchResultsModel.h"
#include "SearchWindow.h"
#include "Table_SearchResults.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TextField_Limited.h"
#include "Worker_MultiFile.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using Kind = ScriptedPrompter::Kind;
using Settings = QMap<QString, QString>;

namespace {

const QString LINK = QStringLiteral("https://example.test/green");

QString selectedText(Brindlow &w)
{
    const Node_Markable *node = w.templateView()->getSelectedNode();
    return node ? node->getText() : QString();
}

QToolButton *button(Brindlow &w, const char *name)
{
    return w.findChild<QToolButton *>(QString::fromLatin1(name));
}

// The table's cell as the user sees it (the sorted view's row).
QString cell(SearchWindow *window, int viewRow, int column)
{
    return window->table_SearchResults()->model()->index(viewRow, column).data().toString();
}

// The view row of the hit with that label; -1 when there is none.
int rowOfLabel(SearchWindow *window, const QString &label)
{
    const QAbstractItemModel *shown = window->table_SearchResults()->model();
    for (int row = 0; row < shown->rowCount(); ++row) {
        if (cell(window, row, 0) == label)
            return row;
    }
    return -1;
}

QPoint rowCenter(SearchWindow *window, int viewRow)
{
    Table_SearchResults *table = window->table_SearchResults();
    return table->visualRect(table->model()->index(viewRow, 0)).center();
}

} // namespace

class tst_SearchCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void searchAllTakesTheBoxText();
    void searchAllWithEmptyBoxOnlyOpens();
    void searchAllWhileSorted();
    void hitInCurrentTemplate();
    void hitInAnotherTemplate();
    void closeOnClickHidesFirst();
    void doubleClickOnHit_data();
    void doubleClickOnHit();
    void enterOnHit();
    void folderSwitchClearsHits();
    void folderSwitchDuringSearch();
    void folderChosenDuringSearch();
    void focusRuleHidesWindow_data();
    void focusRuleHidesWindow();
    void storedBoundsFitTheScreen_data();
    void storedBoundsFitTheScreen();

private:
    BrindlowFixture &f() { return *m_fixture; }
    // Templates "a", "b" and "c" ("c" without hits for "apple"), "a" shown.
    std::unique_ptr<Brindlow> startWithTemplates(const Settings &more = {});
    // 300 Templates of 200 "apple" lines each, and a Search All for "apple"
    // running on one thread in small batches; nothing when it did not start.
    std::unique_ptr<Brindlow> startLongSearchAll();
    // The box's text, then a click on Search All; waits for the search's end.
    SearchWindow *searchAll(Brindlow &w, const QString &text);

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_SearchCommands::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    QGuiApplication::clipboard()->clear();
}

void tst_SearchCommands::cleanup()
{
    // Saves asked for by a test are written before its home goes.
    TemplateSaveQueue::instance().waitUntilIdle();
    m_fixture.reset();
}

std::unique_ptr<Brindlow> tst_SearchCommands::startWithTemplates(const Settings &more)
{
    f().writeTemplate(QStringLiteral("a"),
                      {QStringLiteral("Fruit"), QStringLiteral(" apple pie"), QStringLiteral("pear")});
    f().writeTemplate(QStringLiteral("b"), {QStringLiteral("kiwi"), QStringLiteral("plum"),
                                            QStringLiteral("Apple: ") + LINK});
    f().writeTemplate(QStringLiteral("c"), {QStringLiteral("nothing here")});
    Settings settings{{QStringLiteral("singleclick"), QStringLiteral("false")}};
    settings.insert(more);
    return f().startOn(QStringLiteral("a"), settings);
}

SearchWindow *tst_SearchCommands::searchAll(Brindlow &w, const QString &text)
{
    w.textFieldSearch()->setText(text);
    QTest::mouseClick(button(w, "button_SearchAll"), Qt::LeftButton);
    SearchWindow *window = w.searchFrame();
    if (!window || !QTest::qWaitFor([window] { return !window->isSearching(); }))
        return nullptr;
    return window;
}

std::unique_ptr<Brindlow> tst_SearchCommands::startLongSearchAll()
{
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "apple " + QByteArray::number(i) + '\n';
    const QStringList lines = QString::fromUtf8(many).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < 300; ++i)
        f().writeTemplate(QStringLiteral("many%1").arg(i, 3, 10, QLatin1Char('0')), lines);
    std::unique_ptr<Brindlow> w = startWithTemplates();
    if (!w)
        return nullptr;
    SearchWindow *window = w->searchFrame();
    SearchWorker::Limits slow;
    slow.threads = 1;
    slow.batchRows = 5;
    window->setSearchLimits(slow);
    w->textFieldSearch()->setText(QStringLiteral("apple"));
    QTest::mouseClick(button(*w, "button_SearchAll"), Qt::LeftButton);
    if (!window->isSearching() || !window->worker_MultiFile())
        return nullptr;
    return w;
}

void tst_SearchCommands::searchAllTakesTheBoxText()
{
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    QVERIFY(w->isOnTop());
    // A search of the box is in progress: Search All ends it.
    QTest::keyClicks(w->textFieldSearch(), QStringLiteral("apple"));
    QCOMPARE(selectedText(*w), QStringLiteral("apple pie"));
    QVERIFY(w->command(QStringLiteral("action_SearchNext"))->isEnabled());

    QTest::mouseClick(button(*w, "button_SearchAll"), Qt::LeftButton);
    SearchWindow *window = w->searchFrame();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->textField_Search()->text(), QStringLiteral("apple"));
    QTRY_VERIFY(!window->isSearching());
    QCOMPARE(window->windowTitle(), QFileInfo(f().templatesFolder()).absoluteFilePath());

    // Both hits, from two Templates, in the order of the list; "c" searched too.
    QCOMPARE(window->tableModel()->rowCount(), 2);
    QStringList found;
    for (int row = 0; row < 2; ++row)
        found << cell(window, row, 2) + QLatin1Char('|') + cell(window, row, 0) + QLatin1Char('|')
                     + cell(window, row, 1);
    std::sort(found.begin(), found.end());
    QCOMPARE(found, (QStringList{QStringLiteral("a|apple pie|"), QStringLiteral("b|Apple|") + LINK}));
    // The file count is the one reached when the last hit came ("c" has none).
    QCOMPARE(window->label_Status()->text(), QStringLiteral("2 hits in 2 files"));

    QVERIFY(!w->command(QStringLiteral("action_SearchNext"))->isEnabled());
    QCOMPARE(selectedText(*w), QString());
    // The main window stepped back so the search window could come to the front.
    QVERIFY(!w->isOnTop());
    QCOMPARE(f().prompter().count(Kind::Information), 0);
}

void tst_SearchCommands::searchAllWithEmptyBoxOnlyOpens()
{
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    SearchWindow *window = w->searchFrame();
    QVERIFY(window);
    window->textField_Search()->setText(QStringLiteral("kept"));

    w->textFieldSearch()->setText(QStringLiteral("   "));
    QTest::mouseClick(button(*w, "button_SearchAll"), Qt::LeftButton);

    QVERIFY(window->isVisible());
    QCOMPARE(window->textField_Search()->text(), QStringLiteral("kept"));
    QVERIFY(!window->isSearching());
    QCOMPARE(window->tableModel()->rowCount(), 0);
    QCOMPARE(window->label_Status()->text(), QStringLiteral("Nothing found"));
}

void tst_SearchCommands::searchAllWhileSorted()
{
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    w->command(QStringLiteral("action_WantsSort"))->trigger();
    QCOMPARE(Prefs::get(QStringLiteral("wantssort")), std::optional<QString>(QStringLiteral("true")));
    w->textFieldSearch()->setText(QStringLiteral("apple"));

    QTest::mouseClick(button(*w, "button_SearchAll"), Qt::LeftButton);

    QCOMPARE(f().prompter().count(Kind::Information), 1);
    QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Tree must be unsorted"));
    QVERIFY(!w->searchFrame()->isVisible());
    QCOMPARE(w->searchFrame()->tableModel()->rowCount(), 0);
    // Nothing else of Search All happened.
    QVERIFY(w->isOnTop());
}

void tst_SearchCommands::hitInCurrentTemplate()
{
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    SearchWindow *window = searchAll(*w, QStringLiteral("apple"));
    QVERIFY(window);
    const std::shared_ptr<Node_Markable> shown = w->templateView()->getRootPtr();
    const int row = rowOfLabel(window, QStringLiteral("apple pie"));
    QVERIFY(row >= 0);

    QTest::mouseClick(window->table_SearchResults()->viewport(), Qt::LeftButton, {},
                      rowCenter(window, row));

    QCOMPARE(selectedText(*w), QStringLiteral("apple pie"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("apple pie"));
    // No load: the tree shown is the same tree.
    QCOMPARE(w->templateView()->getRootPtr(), shown);
    QVERIFY(w->templateView()->getSelectedNode()->root() == shown.get());
    QVERIFY(window->isVisible());
}

void tst_SearchCommands::hitInAnotherTemplate()
{
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    SearchWindow *window = searchAll(*w, QStringLiteral("apple"));
    QVERIFY(window);
    // Sorted by the Template column, descending: the "b" hit is on top.
    window->table_SearchResults()->sortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(cell(window, 0, 2), QStringLiteral("b"));

    QTest::mouseClick(window->table_SearchResults()->viewport(), Qt::LeftButton, {},
                      rowCenter(window, 0));

    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>(QStringLiteral("b")));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("b")));
    QCOMPARE(w->windowTitle(), QFileInfo(f().templateFile(QStringLiteral("b"))).absoluteFilePath());
    // The jump comes in a later event, in the tree loaded for it.
    QTRY_COMPARE(selectedText(*w), QStringLiteral("Apple: ") + LINK);
    QCOMPARE(w->templateView()->getSelectedNode()->root(), w->templateView()->getRoot());
    QCOMPARE(QGuiApplication::clipboard()->text(), LINK);
    // Nothing was written by the switch.
    QCOMPARE(f().templateBytes(QStringLiteral("b")),
             QByteArray("kiwi\nplum\nApple: " + LINK.toUtf8() + "\n"));
}

void tst_SearchCommands::closeOnClickHidesFirst()
{
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    SearchWindow *window = searchAll(*w, QStringLiteral("apple"));
    QVERIFY(window);
    window->toggle_CloseOnClick()->click();
    window->move(37, 41);
    const int row = rowOfLabel(window, QStringLiteral("Apple"));

    QTest::mouseClick(window->table_SearchResults()->viewport(), Qt::LeftButton, {},
                      rowCenter(window, row));

    QVERIFY(!window->isVisible());
    QTRY_COMPARE(selectedText(*w), QStringLiteral("Apple: ") + LINK);
    const QStringList settings = f().settingsLines();
    QVERIFY2(settings.contains(QStringLiteral("search.x=%1").arg(window->x())), qPrintable(settings.join('\n')));
    QVERIFY(settings.contains(QStringLiteral("search.width=%1").arg(window->width())));
}

void tst_SearchCommands::doubleClickOnHit_data()
{
    QTest::addColumn<bool>("enterChoice");
    QTest::addColumn<QList<QUrl>>("opened");

    QTest::newRow("Enter choice on") << true << QList<QUrl>{QUrl(LINK)};
    QTest::newRow("Enter choice off") << false << QList<QUrl>{};
}

void tst_SearchCommands::doubleClickOnHit()
{
    QFETCH(bool, enterChoice);
    QFETCH(QList<QUrl>, opened);

    std::unique_ptr<Brindlow> w = startWithTemplates(
        {{QStringLiteral("wantsenter"), enterChoice ? QStringLiteral("true") : QStringLiteral("false")}});
    QVERIFY(w);
    SearchWindow *window = searchAll(*w, QStringLiteral("apple"));
    QVERIFY(window);
    const int row = rowOfLabel(window, QStringLiteral("Apple"));
    QVERIFY(row >= 0);
    QWidget *viewport = window->table_SearchResults()->viewport();

    // The first click selects the hit and leads to its node; the second
    // opens it when the Enter choice is on.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCenter(window, row));
    QTRY_COMPARE(selectedText(*w), QStringLiteral("Apple: ") + LINK);
    QVERIFY(f().opener().urls().isEmpty());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, rowCenter(window, row));

    QCOMPARE(f().opener().urls(), opened);
}

void tst_SearchCommands::enterOnHit()
{
    std::unique_ptr<Brindlow> w = startWithTemplates({{QStringLiteral("wantsenter"), QStringLiteral("true")}});
    QVERIFY(w);
    SearchWindow *window = searchAll(*w, QStringLiteral("apple"));
    QVERIFY(window);
    const int row = rowOfLabel(window, QStringLiteral("Apple"));
    window->table_SearchResults()->setFocus();
    window->table_SearchResults()->selectRow(row);
    QTRY_COMPARE(selectedText(*w), QStringLiteral("Apple: ") + LINK);

    QTest::keyClick(window->table_SearchResults(), Qt::Key_Return);

    QCOMPARE(f().opener().urls(), QList<QUrl>{QUrl(LINK)});
}

void tst_SearchCommands::folderSwitchClearsHits()
{
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    SearchWindow *window = searchAll(*w, QStringLiteral("apple"));
    QVERIFY(window);
    QCOMPARE(window->tableModel()->rowCount(), 2);

    // What the folder switch does once the new folder is stored.
    w->clearSearchHits();

    QCOMPARE(window->tableModel()->rowCount(), 0);
    QCOMPARE(window->label_Status()->text(), QStringLiteral("Nothing found"));
    QVERIFY(!window->isSearching());
    QVERIFY(window->button_SearchAll()->isEnabled());
    QVERIFY(!window->button_StopSearch()->isEnabled());
}

void tst_SearchCommands::folderSwitchDuringSearch()
{
    // Enough files that the search is still running when the switch comes.
    std::unique_ptr<Brindlow> w = startLongSearchAll();
    QVERIFY(w);
    SearchWindow *window = w->searchFrame();
    QPointer<Worker_MultiFile> worker = window->worker_MultiFile();

    w->clearSearchHits();

    QVERIFY(!window->isSearching());
    QVERIFY(worker->isCancelled());
    QTRY_VERIFY(!worker || worker->isFinished());
    QCoreApplication::processEvents();
    QCOMPARE(window->tableModel()->rowCount(), 0);
    QCOMPARE(window->label_Status()->text(), QStringLiteral("Nothing found"));
}

// The same through the main window's own switch, as the folder lists call
// it: the running search stops and none of its rows reaches the table.
void tst_SearchCommands::folderChosenDuringSearch()
{
    QVERIFY(f().home().writeFile(QStringLiteral("Other/other.txt"), "apple elsewhere\n"));
    const QString other = f().home().filePath(QStringLiteral("Other"));
    std::unique_ptr<Brindlow> w = startLongSearchAll();
    QVERIFY(w);
    SearchWindow *window = w->searchFrame();
    QPointer<Worker_MultiFile> worker = window->worker_MultiFile();

    w->userSelectedNewFolder(other);

    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(other));
    QVERIFY(!window->isSearching());
    QVERIFY(!worker || worker->isCancelled());
    QTRY_VERIFY(!worker || worker->isFinished());
    QCoreApplication::processEvents();
    QCOMPARE(window->tableModel()->rowCount(), 0);
    QCOMPARE(window->label_Status()->text(), QStringLiteral("Nothing found"));
    QVERIFY(window->button_SearchAll()->isEnabled());

    // The next Search All searches the new folder only.
    window->doSearchAllAction();
    QTRY_VERIFY(!window->isSearching());
    QCOMPARE(window->tableModel()->rowCount(), 1);
    QCOMPARE(cell(window, 0, 2), QStringLiteral("other"));
    QCOMPARE(window->label_Status()->text(), QStringLiteral("1 hit in 1 file"));
}

void tst_SearchCommands::focusRuleHidesWindow_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("Template tree") << "tree";
    QTest::newRow("Templates list") << "list";
}

void tst_SearchCommands::focusRuleHidesWindow()
{
    QFETCH(QString, target);

    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    SearchWindow *window = searchAll(*w, QStringLiteral("apple"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    window->resize(611, 333);
    window->move(23, 29);
    const QRect bounds = window->geometry();
    const int rows = window->tableModel()->rowCount();

    w->activateWindow();
    // The main window's native window counts as active while the search
    // window, its transient child, is: the widget's own state is waited for.
    QTRY_VERIFY(w->isActiveWindow());
    QVERIFY(window->isVisible());
    if (target == QLatin1String("tree"))
        f().clickNode(*w, BrindlowFixture::topNode(*w, 1));
    else
        w->templatesList()->setFocus(Qt::MouseFocusReason);

    QVERIFY(!window->isVisible());
    const QStringList settings = f().settingsLines();
    QVERIFY(settings.contains(QStringLiteral("search.x=%1").arg(window->x())));
    QVERIFY(settings.contains(QStringLiteral("search.y=%1").arg(window->y())));
    QVERIFY(settings.contains(QStringLiteral("search.width=%1").arg(bounds.width())));
    QVERIFY(settings.contains(QStringLiteral("search.height=%1").arg(bounds.height())));
    // Hiding keeps the hits for the next time.
    QCOMPARE(window->tableModel()->rowCount(), rows);
    if (target == QLatin1String("tree"))
        QCOMPARE(selectedText(*w), QStringLiteral("pear"));
}

void tst_SearchCommands::storedBoundsFitTheScreen_data()
{
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QRect>("expected");

    // Shrunk to the screen and moved within it.
    QTest::newRow("huge size away from the corner")
        << "10" << "20" << "2147483647" << "2147483647" << QRect(QPoint(0, 0), area);
    QTest::newRow("too tall") << "0" << "410" << "600" << QString::number(area.height() + 1)
                              << QRect(0, 0, 600, area.height());
    QTest::newRow("off the screen, moved in") << "-5000" << "-40" << "500" << "300"
                                              << QRect(0, 0, 500, 300);
}

void tst_SearchCommands::storedBoundsFitTheScreen()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QRect, expected);

    std::unique_ptr<Brindlow> w = startWithTemplates({{QStringLiteral("search.x"), x},
                                                      {QStringLiteral("search.y"), y},
                                                      {QStringLiteral("search.width"), width},
                                                      {QStringLiteral("search.height"), height}});
    QVERIFY(w);
    SearchWindow *window = w->searchFrame();
    QCOMPARE(QRect(window->pos(), window->size()), expected);
    // The stored values stay until the window is hidden again.
    QCOMPARE(Prefs::get(QStringLiteral("search.width")).value_or(QString()), width);
    QCOMPARE(Prefs::get(QStringLiteral("search.height")).value_or(QString()), height);
}

QTEST_MAIN(tst_SearchCommands)
#include "tst_SearchCommands.moc"
