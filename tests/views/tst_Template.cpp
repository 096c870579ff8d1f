/*
 * Drives a Template tree view against real files in a temporary home: each test writes template
 * text under Templates, loads it by name through loadTemplateUsingWorker, then checks the root
 * label, the top-level texts, the model rows, the name and path getters, and the file bytes after
 * saves. init builds a fresh TestHome, replaces all prefs with the folder path and sorting off,
 * and creates the view, whose scroll pane m_pane then holds. cleanup first waits for
 * TemplateSaveQueue to drain and resets its writer, because that queue is a process-wide singleton
 * whose pending writes and injected writer would otherwise reach into the next test. Several tests
 * swap the queue's writer to force failed saves or to hold a save at a gate.
 */
#include "Template.h"
#include "TestTrees.h"

#include "ListSaverUTF8.h"
#include "MyLogger.h"
#include "Normalizer.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TemplateSaveQueue.h"
#include "TestHome.h"
#include "ThinScrollPane.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using TestTrees::find;

namespace {

// Gathers getText of the direct children only, in order; grandchildren are skipped, so a file "A\n
// B\n" gives {"A"}.
QStringList topTexts(const Node_Markable *root)
{
    QStringList texts;
    for (int i = 0; i < root->childCount(); ++i)
        texts << root->childAt(i)->getText();
    return texts;
}

} // namespace

class tst_Template : public QObject
{
    Q_OBJECT

private:
    // Made anew in each init; the folder, the prefs and the log all point into it, so it must
    // outlive the view and the save queue's work.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ThinScrollPane> m_pane; // owns the view
    // Not owned here: the pane deletes it, so it is set to null once the pane is gone.
    Template *m_view = nullptr;

    QString folder() const { return m_home->filePath(QStringLiteral("Templates")); }
    // The absolute path getCurrentTemplate is expected to report: folder, slash, the name exactly
    // as given (spaces kept), then ".txt".
    QString templateFile(const QString &name) const { return folder() + QLatin1Char('/') + name + ".txt"; }
    void write(const QString &name, const QByteArray &bytes)
    {
        // QVERIFY in a void helper returns from the helper only: a failed write marks the test
        // failed, but the calling test runs on.
        QVERIFY(m_home->writeFile(QStringLiteral("Templates/") + name + ".txt", bytes));
    }
    QByteArray read(const QString &name) const
    {
        return m_home->readFile(QStringLiteral("Templates/") + name + ".txt");
    }
    QString logText() const
    {
        // Without a log file an empty path is opened; open fails and an empty string comes back,
        // so contains checks fail instead of crashing.
        QFile log(MyLogger::getLogFile().value_or(QString()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QDir().mkpath(folder());
        // setMap replaces every pref, so each test starts with just these two keys, and tests that
        // flip "wantssort" can't leak into later ones.
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder()},
                                 {QStringLiteral("wantssort"), QStringLiteral("false")}});
        MyLogger logger; // points the log into the temporary home
        m_view = new Template;
        // From here m_pane holds the pane, and the view with it, as the field's comment says.
        m_pane.reset(m_view->getScrollPane());
        m_pane->resize(400, 300);
    }

    void cleanup()
    {
        // Pending background writes must end before the home is deleted, or they would write into
        // a removed folder.
        TemplateSaveQueue::instance().waitUntilIdle();
        // Drops any writer a test injected, such as one that captures a test's local semaphore,
        // before that local is gone.
        TemplateSaveQueue::instance().setWriter({});
        // Pane first, which takes the view with it; then the home its files lived in.
        m_pane.reset();
        m_view = nullptr;
        m_home.reset();
    }

    void startsEmpty()
    {
        // With nothing loaded the root reads "empty" and both optional getters hold no value.
        QCOMPARE(m_view->getRoot()->getText(), QStringLiteral("<template = empty>"));
        QCOMPARE(m_view->model()->rowCount(), 0);
        QVERIFY(!m_view->getTemplateName());
        QVERIFY(!m_view->getCurrentTemplate());
        QVERIFY(!m_view->currentTemplateExists());
        QVERIFY(m_view->getStartDate().isNull());
        QVERIFY(m_view->getStartTime().isNull());
    }

    void loadAndShow()
    {
        // Mixes LF and CRLF, a blank line and a bracketed text across a line break: indentation
        // puts B and C under A, the blank line makes no node, and "D [one\r\ntwo]" stays one node
        // whose break is read as "\n".
        write("a", "A\n B\n  C\r\n\nD [one\r\ntwo]\n");
        // Checks the model's consistency through the whole load and reports any breach as a test
        // failure.
        QAbstractItemModelTester tester(m_view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loaded(m_view, &Template::templateLoaded);
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        // The signal has fired exactly once by the time the call returns.
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(m_view->getRoot()->getText(), QStringLiteral("<template = a.txt>"));
        QCOMPARE(topTexts(m_view->getRoot()), QStringList({"A", "D [one\ntwo]"}));
        QCOMPARE(m_view->model()->rowCount(), 2);
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(m_view->getCurrentTemplate(), std::optional<QString>(templateFile("a")));
        QVERIFY(m_view->currentTemplateExists());
    }

    void nameAndFileKeepTheirSpaces()
    {
        write("a", "A\n");
        // Two files that differ only by spaces; loading "  a " must reach the spaced one, so the
        // name is never trimmed.
        write("  a ", "spaced\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("  a ")));
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("  a ")));
        QCOMPARE(m_view->getCurrentTemplate(), std::optional<QString>(templateFile("  a ")));
        QCOMPARE(topTexts(m_view->getRoot()), QStringList({"spaced"}));
    }

    void noTemplatesFolder()
    {
        write("a", "A\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        // Clearing the folder pref after a good load: the next load fails and is logged, and a's
        // name and tree stay on view.
        Prefs::put(QStringLiteral("folder.templates"), QString());
        QVERIFY(!m_view->loadTemplateUsingWorker(QStringLiteral("b")));
        QVERIFY(logText().contains(QStringLiteral("Missing Templates Folder")));
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(topTexts(m_view->getRoot()), QStringList({"A"}));
    }

    void missingOrEmptyFileShowsNoRows_data()
    {
        QTest::addColumn<bool>("create");
        // "missing" has no file, "empty" a zero-byte one; both load as an empty tree, and only
        // currentTemplateExists tells them apart.
        QTest::newRow("missing") << false;
        QTest::newRow("empty") << true;
    }

    void missingOrEmptyFileShowsNoRows()
    {
        QFETCH(bool, create);
        if (create)
            write("none", QByteArray());
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("none")));
        QCOMPARE(m_view->getRoot()->getText(), QStringLiteral("<template = none.txt>"));
        QCOMPARE(m_view->model()->rowCount(), 0);
        QCOMPARE(m_view->currentTemplateExists(), create);
    }

    // A file that exists but is no readable text is never shown as an empty
    // Template that the next edit would save over.
    void unreadableFileIsAFailedLoad_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::newRow("folder in its place") << false;
        QTest::newRow("binary") << true;
    }

    void unreadableFileIsAFailedLoad()
    {
        QFETCH(bool, binary);
        write("good", "G\n");
        // The explicit length of 16 keeps the embedded zero bytes, which a plain char-pointer
        // constructor would stop at.
        const QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        if (binary)
            write("bad", bytes);
        else
            QVERIFY(QDir().mkpath(templateFile("bad")));
        // A good Template is loaded first so the failed load has something on view to keep.
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("good")));
        QSignalSpy loaded(m_view, &Template::templateLoaded);

        ScriptedPrompter prompter; // the user is told
        QVERIFY(!m_view->loadTemplateUsingWorker(QStringLiteral("bad")));
        // Exactly one information prompt and no templateLoaded; name, path and tree all stay on
        // "good".
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("good")));
        QCOMPARE(m_view->getCurrentTemplate(), std::optional<QString>(templateFile("good")));
        QCOMPARE(topTexts(m_view->getRoot()), QStringList({"G"}));

        // An edit now saves into the Template that is shown.
        m_view->treeModel()->appendNode(m_view->getRoot(), std::make_unique<Node_Markable>(QStringLiteral("H")));
        QVERIFY(m_view->saveCurrentTree());
        // The saver puts a blank line between top-level nodes: G, blank, H.
        QCOMPARE(read("good"), QByteArray("G\n\nH\n"));
        // The unreadable target is left byte for byte, or still a folder.
        if (binary)
            QCOMPARE(read("bad"), bytes);
        else
            QVERIFY(QFileInfo(templateFile("bad")).isDir());
    }

    void sortedDisplay()
    {
        // b with child x, then A and c; sorted, the top level shows A, b, c, while the file keeps
        // its own order.
        write("s", "b\n x\nA\nc\n");
        Prefs::put(QStringLiteral("wantssort"), QStringLiteral("true"));
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("s")));
        QCOMPARE(topTexts(m_view->getRoot()), QStringList({"A", "b", "c"}));
        QCOMPARE(m_view->getRoot()->getText(), QStringLiteral("<template = s.txt>"));
        QCOMPARE(read("s"), QByteArray("b\n x\nA\nc\n"));

        ScriptedPrompter prompter;
        // While sorting is on the call answers false and prompts once; once off it answers true
        // and adds no prompt, so the count stays at 1.
        QVERIFY(!m_view->assureNotSorting());
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text, QStringLiteral("Tree must be unsorted"));
        Prefs::put(QStringLiteral("wantssort"), QStringLiteral("false"));
        QVERIFY(m_view->assureNotSorting());
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
    }

    // The sorted display sorts again after a save by reading the file back;
    // a file whose save failed lacks the edit: the tree keeps it, and the
    // failure stays for leaving and closing to ask about.
    void sortedDisplayKeepsAFailedDelete()
    {
        write("s", "b\nA\nc\n");
        Prefs::put(QStringLiteral("wantssort"), QStringLiteral("true"));
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("s")));
        QCOMPARE(topTexts(m_view->getRoot()), QStringList({"A", "b", "c"}));
        ScriptedPrompter prompter;
        // A writer that refuses every save from here on.
        TemplateSaveQueue::instance().setWriter([](const QString &, const QStringList &) { return false; });

        // Deletes A, the first child in sorted order: the tree drops it at once though the save
        // fails, the queue marks the path as failing, the prompt arrives later in the event loop,
        // and the file still holds A.
        QVERIFY(m_view->handleDeleteNode(m_view->getRoot()->childAt(0)));
        QCOMPARE(topTexts(m_view->getRoot()), QStringList({"b", "c"}));
        QVERIFY(TemplateSaveQueue::instance().isFailing(templateFile("s")));
        QTRY_COMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(read("s"), QByteArray("b\nA\nc\n"));
    }

    void reloadFindsTheSelectedNodeAgain()
    {
        // Two children named "x" under different parents, so finding by text alone could pick the
        // wrong one.
        write("r", "a\n x\nb\n x\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("r")));
        // childAt(1) is b, and its first child is the second x.
        Node_Markable *second = m_view->getRoot()->childAt(1)->childAt(0);
        m_view->setSelectedNode(second);
        QSignalSpy selected(m_view, &Tree_Displayable::nodeSelected);
        m_view->reloadTemplateUsingWorker();
        QVERIFY(m_view->getSelectedNode() == nullptr); // a new tree, found in a later event
        QTRY_VERIFY(m_view->getSelectedNode() != nullptr);
        const Node_Markable *found = m_view->getSelectedNode();
        QCOMPARE(found->getText(), QStringLiteral("x"));
        QCOMPARE(found->parent()->getText(), QStringLiteral("b"));
        // nodeSelected fires once, for the node found in the new tree.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("r")));
    }

    // A second reload before the first one's finding step ran (nothing is
    // selected in between) still finds the node selected at the first.
    void quickReloadsKeepTheSelection()
    {
        write("r", "a\n x\nb\n y\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("r")));
        m_view->setSelectedNode(find(m_view->getRoot(), QStringLiteral("y")));
        m_view->reloadTemplateUsingWorker();
        // Both reloads run before the event loop has a turn, so the first one's finding step has
        // not run when the second starts.
        m_view->reloadTemplateUsingWorker();
        QTRY_VERIFY(m_view->getSelectedNode() != nullptr);
        QCOMPARE(m_view->getSelectedNode()->getText(), QStringLiteral("y"));
        // The selected node belongs to the newest tree, not one a reload replaced.
        QCOMPARE(m_view->getSelectedNode()->root(), m_view->getRoot());
    }

    void reloadWithoutSelectionOrTemplate()
    {
        m_view->reloadTemplateUsingWorker(); // no Template: nothing
        QCOMPARE(m_view->getRoot()->getText(), QStringLiteral("<template = empty>"));
        write("r", "a\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("r")));
        write("r", "a\nb\n");
        // The changed file is read again, and the new node b shows as soon as the call returns.
        m_view->doUpdateRequested();
        QCOMPARE(topTexts(m_view->getRoot()), QStringList({"a", "b"}));
        // Gives any deferred reselect a chance to run; with nothing selected before, nothing may
        // be selected after.
        QTest::qWait(20);
        QVERIFY(m_view->getSelectedNode() == nullptr);
    }

    void clearCurrentTemplate()
    {
        write("a", "A\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        m_view->clearCurrentTemplate();
        QVERIFY(!m_view->currentTemplateExists());
        QVERIFY(!m_view->getTemplateName());
        QVERIFY(!m_view->getCurrentTemplate());
        QCOMPARE(m_view->getRoot()->getText(), QStringLiteral("<template = empty>"));
        QCOMPARE(m_view->model()->rowCount(), 0);
        // With no Template there is nothing to save into, so the save answers false.
        QVERIFY(!m_view->saveCurrentTree());
    }

    void savesEqualTheWriterAfterManyQuickEdits()
    {
        write("e", "top\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("e")));
        Node_Markable *top = m_view->getRoot()->childAt(0);
        // 100 edits: each third (i = 0, 3, 6, ...) goes under the root, the rest under top; each
        // seventh (i = 0, 7, 14, ...) is moved from last to first place, so at i = 0 node "0" ends
        // up before "top"; a save is queued after every edit.
        for (int i = 0; i < 100; ++i) {
            Node_Markable *parent = (i % 3 == 0) ? m_view->getRoot() : top;
            m_view->treeModel()->appendNode(parent, std::make_unique<Node_Markable>(QString::number(i)));
            if (i % 7 == 0)
                m_view->treeModel()->moveNode(parent->lastChild(), parent, 0);
            m_view->saveRevisedTreeUsingWorker();
        }
        TemplateSaveQueue::instance().waitUntilIdle();
        Normalizer normalizer;
        // After the queue drains the file must equal the normalized final tree, so queued saves
        // land in order and the last one wins.
        QCOMPARE(read("e"), ListSaverUTF8::encode(normalizer.normalize(m_view->getRoot())));
    }

    // The file gets the tree and the path as they were when the edit asked
    // for the save, whatever happens before the worker writes.
    void saveWritesTheSnapshotOfItsRequest()
    {
        write("a", "A\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        // No permits yet: the writer blocks in acquire until the release below.
        QSemaphore gate;
        TemplateSaveQueue::instance().setWriter([&gate](const QString &path, const QStringList &lines) {
            gate.acquire();
            return TemplateSaveQueue::writeTemplate(path, lines);
        });
        m_view->treeModel()->appendNode(m_view->getRoot(), std::make_unique<Node_Markable>(QStringLiteral("B")));
        // The request takes the tree with B and the path of a.txt as they are now.
        m_view->saveTreeUsingWorker();
        // Later changes that asked for no save, and a switch of Template.
        m_view->getRoot()->childAt(0)->setText(QStringLiteral("changed"));
        m_view->clearCurrentTemplate();
        gate.release();
        TemplateSaveQueue::instance().waitUntilIdle();
        // The file holds the tree at request time: "A", not "changed", and written to a.txt
        // although the view has since let go of it.
        QCOMPARE(read("a"), QByteArray("A\n\nB\n"));
    }

    void saveIntoAFolderFails()
    {
        QVERIFY(QDir().mkpath(templateFile("dir")));
        // A name whose file is a folder loads as a failure; a missing file
        // whose save target turns into a folder answers false.
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("gone")));
        QVERIFY(QDir().mkpath(templateFile("gone")));
        QVERIFY(!m_view->saveCurrentTree());
    }

    void largeFlatTemplate()
    {
        QByteArray bytes;
        // 100,000 lines: each tenth at column 0, the rest indented one space, giving 10,000
        // top-level nodes with nine children each.
        for (int i = 0; i < 100000; ++i)
            bytes += (i % 10 == 0 ? "node " : " child ") + QByteArray::number(i) + ": <date>\n";
        write("big", bytes);
        m_pane->show();
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("big")));
        QCOMPARE(m_view->getChildCount(), 10000);
        // Level, expand and collapse on the large tree while it is shown, then a full save.
        m_view->setTreeLevel(2);
        m_view->expandTree();
        m_view->collapseTree();
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
        QVERIFY(m_view->saveCurrentTree());
    }

    void deepTemplate()
    {
        QByteArray bytes;
        // Line i is indented by i spaces, so each node nests under the one before: 3,000 levels
        // with n2999 deepest.
        for (int i = 0; i < 3000; ++i)
            bytes += QByteArray(i, ' ') + "n" + QByteArray::number(i) + '\n';
        write("deep", bytes);
        m_pane->show();
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("deep")));
        m_view->expandTree();
        Node_Markable *tip = find(m_view->getRoot(), QStringLiteral("n2999"));
        QVERIFY(tip);
        m_view->jumpToNode(tip);
        QCOMPARE(m_view->getSelectedNode(), tip);
        m_view->treeModel()->appendNode(tip, std::make_unique<Node_Markable>(QStringLiteral("more")));
        // Lets the view handle the append before the save.
        QCoreApplication::processEvents();
        QVERIFY(m_view->saveCurrentTree());
        m_view->clearCurrentTemplate();
    }

    void clicksMarkAndReselectInTheView()
    {
        write("c", "a\n b\nc\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("c")));
        m_pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
        m_view->expandTree();
        Node_Markable *b = find(m_view->getRoot(), QStringLiteral("b"));
        // The centre of b's row in viewport coordinates; b is visible because the tree was
        // expanded.
        const QPoint at = m_view->visualRect(m_view->getPathForNode(b)).center();
        QSignalSpy selected(m_view, &Tree_Displayable::nodeSelected);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at);
        // The second click comes later than the double-click interval, so it counts as a second
        // single click and emits nodeSelected again.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 100);
        QCOMPARE(selected.count(), 2);
        QCOMPARE(m_view->getSelectedNode(), b);
        // The click marks b and its parent a, but not the unrelated c.
        QVERIFY(b->isMarked());
        QVERIFY(b->parent()->isMarked());
        QVERIFY(!find(m_view->getRoot(), QStringLiteral("c"))->isMarked());
    }

    void jumpShowsRowsOfContext()
    {
        QByteArray bytes;
        for (int i = 0; i < 100; ++i)
            bytes += "n" + QByteArray::number(i) + '\n';
        write("long", bytes);
        m_pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("long")));
        const QRect viewport = m_view->viewport()->rect();
        // A row counts as shown only when both its top-left and bottom-left corners lie inside the
        // viewport, i.e. its full height is visible.
        const auto shown = [&](int row) {
            const QRect rect = m_view->visualRect(m_view->getPathForNode(m_view->getRoot()->childAt(row)));
            return viewport.contains(rect.topLeft()) && viewport.contains(rect.bottomLeft());
        };
        m_view->jumpToNode(m_view->getRoot()->childAt(60)); // downwards: 4 rows after it
        QVERIFY(shown(60));
        QVERIFY(shown(64));
        m_view->jumpToNode(m_view->getRoot()->childAt(20)); // upwards: 4 rows before it
        QVERIFY(shown(20));
        QVERIFY(shown(16));
        m_view->jumpToNode(m_view->getRoot()->childAt(98)); // no row 102: only the node
        QVERIFY(shown(98));
    }

    // The model alone writes nothing: only an edit the user confirms in the
    // in-place editor is saved (tst_InPlaceEditing).
    void inPlaceEditStaysInMemory()
    {
        write("a", "A\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        m_pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
        const QModelIndex index = m_view->getPathForNode(m_view->getRoot()->childAt(0));
        m_view->setSelectionPath(index);
        QTest::keyClick(m_view, Qt::Key_F2);
        // True while any QLineEdit child of the view is visible, which is how the in-place editor
        // shows.
        const auto editorShown = [this] {
            const auto editors = m_view->findChildren<QLineEdit *>();
            return std::any_of(editors.cbegin(), editors.cend(),
                               [](const QLineEdit *e) { return e->isVisible(); });
        };
        QVERIFY(!editorShown()); // F2 opens no editor
        m_view->edit(index);
        QVERIFY(editorShown());
        // Escape sent to the focused editor cancels it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!editorShown());
        // setData changes the node in memory only: no save is queued, the file still reads "A\n",
        // and a reload brings A back.
        QVERIFY(m_view->model()->setData(index, QStringLiteral("B")));
        QCOMPARE(m_view->getRoot()->childAt(0)->getText(), QStringLiteral("B"));
        TemplateSaveQueue::instance().waitUntilIdle();
        QCOMPARE(read("a"), QByteArray("A\n"));
        m_view->reloadTemplateUsingWorker();
        QCOMPARE(topTexts(m_view->getRoot()), QStringList({"A"}));
    }

    void jumpReselectsAndCollapseKeepsTopLevel()
    {
        write("j", "a\n b\nc\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("j")));
        QSignalSpy selected(m_view, &Tree_Displayable::nodeSelected);
        Node_Markable *b = find(m_view->getRoot(), QStringLiteral("b"));
        m_view->jumpToNode(b);
        // Jumping to the node that is already selected still emits nodeSelected, so two jumps give
        // two signals.
        m_view->jumpToNode(b);
        QCOMPARE(selected.count(), 2);
        // The jump expanded b's parent a; collapseTree closes it again.
        QVERIFY(m_view->isExpanded(m_view->getPathForNode(b->parent())));
        m_view->collapseTree();
        QVERIFY(!m_view->isExpanded(m_view->getPathForNode(b->parent())));
    }
};

QTEST_MAIN(tst_Template)
#include "tst_Template.moc"

