// The search window as a user meets it: its commands and status line, rows
// over several files, Stop, a folder switch while a search runs, the sorted
// table leading to the right node, Enter and double click, and its bounds.
#include "SearchWindowFixture.h"

#include "SearchResultsModel.h"
#include "Table_SearchResults.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "TextField_Limited.h"
#include "ThinScrollPane.h"
#include "WindowBounds.h"
#include "Worker_MultiFile.h"
#include "Worker_SingleFile.h"

#include "Getter.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "MyLogger.h"
#include "Prefs.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

// Qt Test calls init before each test function and cleanup after it, so every test gets a newly
// built window and its own files through the fixture's setUp and tearDown.
class tst_SearchWindow : public QObject, private SearchWindowFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // The window is built hidden, and the Node column is hidden and stays at zero width once
    // shown.
    void startsQuiet()
    {
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Search Templates"));
        QCOMPARE(status(), QStringLiteral("Nothing found"));
        QVERIFY(!m_window->button_StopSearch()->isEnabled());
        QVERIFY(m_window->button_SearchAll()->isEnabled());
        QCOMPARE(m_window->button_SearchCurrent()->text(), QStringLiteral("Search"));
        QCOMPARE(m_window->button_SearchAll()->toolTip(),
                 QStringLiteral("Open window to search using Boolean operators"));
        QVERIFY(!m_window->toggle_MatchCase()->isChecked());
        QVERIFY(!m_window->toggle_CloseOnClick()->isChecked());
        QVERIFY(!m_window->toggle_OnTop()->isChecked());
        QCOMPARE(m_window->textField_Search()->limit(), 100);
        QCOMPARE(SearchWindow::getColumnNames(), QStringList({"Label", "Content", "Template", "Node"}));
        Table_SearchResults *table = m_window->table_SearchResults();
        QVERIFY(table->isColumnHidden(SearchResultsModel::NodeColumn));
        // Resizing before show makes the first layout share out a known 1300-pixel width.
        m_window->resize(1300, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(table->columnWidth(SearchResultsModel::NodeColumn), 0);
        // Label and Template share the width equally, Content takes most.
        QVERIFY(table->columnWidth(1) > 5 * table->columnWidth(0));
        // Label and Template may differ by two pixels for rounding; the failure message prints all
        // three widths and the viewport width.
        QVERIFY2(qAbs(table->columnWidth(0) - table->columnWidth(2)) <= 2,
                 qPrintable(QStringLiteral("%1 %2 %3 of %4").arg(table->columnWidth(0)).arg(table->columnWidth(1))
                                .arg(table->columnWidth(2)).arg(table->viewport()->width())));

        // makeWindow builds a new window, which reads the stored case setting, so the toggle
        // starts checked.
        Prefs::put(QStringLiteral("exactmatch"), QStringLiteral("true"));
        makeWindow();
        QVERIFY(m_window->toggle_MatchCase()->isChecked());
    }

    void onTopKeepsTheWindowAbove()
    {
        QTest::mouseClick(m_window->toggle_OnTop(), Qt::LeftButton);
        QVERIFY(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Turning the flag off while shown must keep the window visible and clear the flag on the
        // native window handle as well.
        QTest::mouseClick(m_window->toggle_OnTop(), Qt::LeftButton);
        // Changed on the shown window without hiding it.
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void emptyOrBlankQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral(" \t  ");
    }

    // An empty or whitespace-only query creates no worker and leaves the status, the rows and the
    // buttons as they were.
    void emptyOrBlankQuery()
    {
        QFETCH(QString, query);
        write("a.txt", "x\n");
        searchAll(query);
        QVERIFY(!m_window->worker_MultiFile());
        QVERIFY(!m_window->isSearching());
        QCOMPARE(status(), QStringLiteral("Nothing found"));
        QCOMPARE(rows(), 0);
        QVERIFY(m_window->button_SearchAll()->isEnabled());
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one hit in one file") << "only-a" << "1 hit in 1 file";
        // The file count follows the list position of the last file with a hit: "x" hits a.txt and
        // c.txt and reports 3 files, while "only-a" hits only a.txt and reports 1.
        QTest::newRow("two hits in three files") << "x" << "2 hits in 3 files";
        // c.txt holds z1, z2 and the indented child z3, giving three hits.
        QTest::newRow("hits in the last file") << "z" << "3 hits in 3 files";
        QTest::newRow("no hit") << "nowhere" << "Nothing found";
    }

    void statusTexts()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        write("a.txt", "x only-a\n");
        write("b.txt", "y\n");
        write("c.txt", "x\nz1\nz2\n z3\n");
        QSignalSpy ended(m_window.get(), &SearchWindow::searchEnded);
        searchAll(query);
        QVERIFY(waitForEnd());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(status(), expected);
        // After Search All the title shows the searched folder's absolute path.
        QCOMPARE(m_window->windowTitle(), QDir(folder()).absolutePath());
    }

    void hitsOverSeveralFilesInListOrder()
    {
        // The tester checks the model's signals and consistency while rows arrive and reports any
        // breach as a test failure.
        QAbstractItemModelTester tester(m_window->tableModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Files are written out of list order; the rows come in name order, and the expected rows
        // and the count of 2 files leave out c.TXT.
        write("b.txt", "hit b1\n child\n  hit b2 [two\nlines]\n");
        write("a.txt", "hit a1: note\n");
        write("c.TXT", "hit c\n");
        searchAll("hit");
        QVERIFY(waitForEnd());
        QCOMPARE(column(0), QStringList({"hit a1", "hit b1", "hit b2"}));
        // "hit a1: note" splits at the colon, the two bracket lines join with a space, and "child"
        // does not match.
        QCOMPARE(column(1), QStringList({"note", "", "two lines"}));
        QCOMPARE(column(2), QStringList({"a", "b", "b"}));
        QCOMPARE(status(), QStringLiteral("3 hits in 2 files"));
    }

    void searchCurrentTemplate()
    {
        write("a.txt", "x a\n");
        write("b.txt", "x b\nx c\n");
        m_window->textField_Search()->setText("x");
        // No Template yet: nothing is searched.
        m_window->doSearchCurrentAction();
        QVERIFY(!m_window->worker_SingleFile());
        QCOMPARE(status(), QStringLiteral("Nothing found"));

        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("b")));
        QTest::mouseClick(m_window->button_SearchCurrent(), Qt::LeftButton);
        QVERIFY(waitForEnd());
        QCOMPARE(column(0), QStringList({"x b", "x c"}));
        QCOMPARE(status(), QStringLiteral("2 hits in 1 file"));
        // The title shows the one searched file's absolute path.
        QCOMPARE(m_window->windowTitle(), QFileInfo(file("b.txt")).absoluteFilePath());
    }

    void searchCurrentSeesPendingEdits()
    {
        write("a.txt", "old\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        // The edit is only queued for saving, yet the search of the current Template finds the new
        // text.
        m_view->getRoot()->childAt(0)->setText(QStringLiteral("new"));
        m_view->saveTreeUsingWorker();
        m_window->textField_Search()->setText("new");
        m_window->doSearchCurrentAction();
        QVERIFY(waitForEnd());
        QCOMPARE(column(0), QStringList({"new"}));
    }

    void matchCaseIsStoredAtOnceAndHonoured()
    {
        write("a.txt", "Bank account\nold bank\n");
        QTest::mouseClick(m_window->toggle_MatchCase(), Qt::LeftButton);
        // The setting is written when the toggle is clicked, before any search runs.
        QCOMPARE(Prefs::get(QStringLiteral("exactmatch")), std::optional<QString>(QStringLiteral("true")));
        searchAll("bank");
        QVERIFY(waitForEnd());
        QCOMPARE(column(0), QStringList({"old bank"}));
        QTest::mouseClick(m_window->toggle_MatchCase(), Qt::LeftButton);
        QCOMPARE(Prefs::get(QStringLiteral("exactmatch")), std::optional<QString>(QStringLiteral("false")));
        searchAll("bank");
        QVERIFY(waitForEnd());
        QCOMPARE(column(0), QStringList({"Bank account", "old bank"}));
    }

    // The copy key on a row copies its node's whole content, as selecting
    // the row shows it (token values in, the comment trimmed around them),
    // never the cut cell, and of the row of the sorted view that is seen.
    void copyFromARowGivesTheNodesContent()
    {
        // A 1500-character comment is long enough to be cut in the table, which the ellipsis check
        // confirms, while the copy must still give all of it.
        const QString longComment = QString(1500, u'q');
        write(QStringLiteral("a.txt"), "Long hit [" + longComment.toUtf8() + "]\n\nT5 hit [ <date> ]\n\nA hit: plain\n");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        searchAll(QStringLiteral("hit"));
        QVERIFY(waitForEnd());
        QCOMPARE(rows(), 3);
        Table_SearchResults *table = m_window->table_SearchResults();
        QVERIFY(cell(0, SearchResultsModel::ContentColumn).endsWith(QChar(0x2026)));
        // The copied content holds the token's value, so the expectation asks Getter for the
        // current value of "<date>".
        const QString date = Getter::getInstance().get(QStringLiteral("<date>")).value();
        table->sortByColumn(SearchResultsModel::LabelColumn, Qt::AscendingOrder);
        const QStringList labels = column(SearchResultsModel::LabelColumn);
        QCOMPARE(labels, QStringList({"A hit", "Long hit", "T5 hit"}));
        const QStringList expected{"plain", longComment, date};
        table->setFocus();
        // The clipboard is reset before each copy so that a copy which does nothing cannot pass on
        // the previous row's text.
        for (int row = 0; row < 3; ++row) {
            table->setCurrentIndex(table->model()->index(row, 0));
            QGuiApplication::clipboard()->setText(QStringLiteral("other"));
            QTest::keySequence(table, QKeySequence::Copy);
            QCOMPARE(QGuiApplication::clipboard()->text(), expected.at(row));
        }
        // The search's own copy of the file stays as read.
        QCOMPARE(m_window->tableModel()->hitAt(1)->node.node->getText(), QStringLiteral("T5 hit [ <date> ]"));
    }

    void stopWithTwoHundredFiles()
    {
        writeManyFiles(QStringLiteral("Templates"), 200, "x ");
        startGatedSearch("x");
        QVERIFY(m_window->isSearching());
        QVERIFY(m_window->button_StopSearch()->isEnabled());
        QVERIFY(!m_window->button_SearchAll()->isEnabled());
        QVERIFY(!m_window->button_SearchCurrent()->isEnabled());
        QVERIFY(!m_window->toggle_MatchCase()->isEnabled());
        // Commands stay disabled while the search runs; the test waits up to 30 seconds for a
        // first row.
        QVERIFY(QTest::qWaitFor([this] { return rows() > 0; }, 30000));

        QTest::mouseClick(m_window->button_StopSearch(), Qt::LeftButton);
        // The commands come back at once, and the table stops growing.
        QVERIFY(!m_window->isSearching());
        QVERIFY(!m_window->button_StopSearch()->isEnabled());
        QVERIFY(m_window->button_SearchAll()->isEnabled());
        QVERIFY(m_window->button_SearchCurrent()->isEnabled());
        QVERIFY(m_window->toggle_MatchCase()->isEnabled());
        // Rows and status are read right after Stop, so results that the threads deliver later
        // must not change them.
        const int stoppedAt = rows();
        const QString stoppedStatus = status();
        QCOMPARE(stoppedStatus, SearchWindow::getStatusMessage(stoppedAt, m_window->filesSearched()));
        Worker_MultiFile *worker = m_window->worker_MultiFile();
        QVERIFY(worker->waitForThreads(30000));
        QVERIFY(QTest::qWaitFor([worker] { return worker->isFinished(); }, 30000));
        QCOMPARE(rows(), stoppedAt);
        QCOMPARE(status(), stoppedStatus);
        // Fewer than 200 files read and fewer rows than a full run show that the run ended early.
        QVERIFY(m_window->filesSearched() < 200);
        QVERIFY(stoppedAt < 200 * 50);
    }

    void folderSwitchDuringASearch()
    {
        writeManyFiles(QStringLiteral("Templates"), 200, "old entry ");
        writeManyFiles(QStringLiteral("Other"), 2, "new entry ");
        startSlowSearch("entry");
        QVERIFY(QTest::qWaitFor([this] { return rows() > 0; }, 30000));
        Worker_MultiFile *old = m_window->worker_MultiFile();

        // What the main window does after a switch of Templates Folder.
        Prefs::put(QStringLiteral("folder.templates"), m_home->filePath(QStringLiteral("Other")));
        // clearModel empties the table and ends the running search at once, before the old
        // worker's threads are done.
        m_window->clearModel();
        QCOMPARE(rows(), 0);
        QCOMPARE(status(), QStringLiteral("Nothing found"));
        QVERIFY(!m_window->isSearching());
        QVERIFY(m_window->button_SearchAll()->isEnabled());
        QVERIFY(old->waitForThreads(30000));
        QVERIFY(QTest::qWaitFor([old] { return old->isFinished(); }, 30000));
        // After the old worker finishes, none of its late rows or status updates reach the cleared
        // table.
        QCOMPARE(rows(), 0);
        QCOMPARE(status(), QStringLiteral("Nothing found"));

        m_window->doSearchAllAction();
        QVERIFY(waitForEnd());
        // The new search reads the Other folder only; its 2 files give the 100 expected rows, all
        // of them new entries.
        QCOMPARE(rows(), 100);
        for (const QString &label : column(0))
            QVERIFY2(label.startsWith(QStringLiteral("new entry ")), qPrintable(label));
    }

    void aNewSearchDropsTheRowsOfTheOldOne()
    {
        writeManyFiles(QStringLiteral("Templates"), 200, "x ");
        write("last.txt", "y only\n");
        startSlowSearch("x");
        QVERIFY(QTest::qWaitFor([this] { return rows() > 0; }, 30000));
        // The window lets the old worker go once a new one replaces it.
        QPointer<Worker_MultiFile> old = m_window->worker_MultiFile();
        // Enter in the field while the search runs starts the new search.
        m_window->textField_Search()->setText("y");
        QTest::keyClick(m_window->textField_Search(), Qt::Key_Return);
        if (old)
            QVERIFY(old->waitForThreads(30000));
        QVERIFY(waitForEnd());
        // Events still queued from the old worker are delivered here, so the checks below see any
        // row that worker could still add.
        QCoreApplication::processEvents();
        QCOMPARE(column(0), QStringList({"y only"}));
        // The count of 201 is the 200 generated files plus last.txt, where the only "y" hit lies.
        QCOMPARE(status(), QStringLiteral("1 hit in 201 files"));
    }

    void sortedRowsLeadToTheirOwnNodes()
    {
        // "under c" has no "-x", so only the three top-level nodes match.
        write("t.txt", "c-x\n  under c\nA-x\nb-x\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("t")));
        QSignalSpy loads(m_view, &Template::templateLoaded);
        searchAll("-x");
        QVERIFY(waitForEnd());
        Table_SearchResults *table = m_window->table_SearchResults();
        table->sortByColumn(SearchResultsModel::LabelColumn, Qt::DescendingOrder);
        QCOMPARE(column(0), QStringList({"c-x", "b-x", "A-x"}));
        // The model keeps its order; the view row is mapped before reading.
        QCOMPARE(m_window->tableModel()->hitAt(0)->label, QStringLiteral("c-x"));
        // selectViewRow works in view rows; after the descending sort, view row 2 is "A-x" while
        // model row 0 stays "c-x".
        selectViewRow(2);
        QCOMPARE(selectedNodeText(), QStringLiteral("A-x"));
        selectViewRow(1);
        QCOMPARE(selectedNodeText(), QStringLiteral("b-x"));
        // A hit in the Template shown needs no load.
        QCOMPARE(loads.count(), 0);
        QVERIFY(table->isColumnHidden(SearchResultsModel::NodeColumn));
    }

    void hitInAnotherTemplate()
    {
        write("a.txt", "two in a\n");
        write("b.txt", "one\n two\n  three\n");
        m_list->loadTemplatesList();
        QVERIFY(m_list->selectName(QStringLiteral("a")));
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("a")));
        // The spy counts how often the action that changes the Template is triggered while a hit
        // in another file is opened.
        QSignalSpy changed(m_changeTemplate.get(), &QAction::triggered);
        searchAll("two");
        QVERIFY(waitForEnd());
        QCOMPARE(column(2), QStringList({"a", "b"}));
        selectViewRow(1);
        QCOMPARE(m_list->getSelectedName(), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(changed.count(), 1);
        // The node is selected only after the other Template loads, so the comparison is retried
        // until it holds.
        QTRY_COMPARE(selectedNodeText(), QStringLiteral("two"));
        QCOMPARE(m_view->getSelectedNode()->parent()->getText(), QStringLiteral("one"));
    }

    void hitStaysValidAfterReloads()
    {
        write("a.txt", "one\n two\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        searchAll("two");
        QVERIFY(waitForEnd());
        // The view's tree is replaced twice; the row keeps its own.
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        selectViewRow(0);
        QCOMPARE(selectedNodeText(), QStringLiteral("two"));
    }

    void closeOnClickHidesAndSavesFirst()
    {
        write("a.txt", "x\n");
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        searchAll("x");
        QVERIFY(waitForEnd());
        QTest::mouseClick(m_window->toggle_CloseOnClick(), Qt::LeftButton);
        QVERIFY(m_window->toggle_CloseOnClick()->isChecked());
        // With Close on Click set, selecting a row hides the window and writes its bounds to the
        // settings file.
        selectViewRow(0);
        QVERIFY(!m_window->isVisible());
        const QString settings = QString::fromUtf8(readBytes(Loc::getPrefsFile()));
        QVERIFY(settings.contains(QStringLiteral("search.width=")));
        // The toggle clears the selection: the same row counts again.
        m_window->show();
        // Clicking the toggle again clears the selection, so clicking the same row afterwards
        // counts as a new choice.
        QTest::mouseClick(m_window->toggle_CloseOnClick(), Qt::LeftButton);
        QVERIFY(!m_window->table_SearchResults()->selectionModel()->hasSelection());
    }

    void enterAndDoubleClickOpen()
    {
        write("a.txt", "one\ntwo\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("a")));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        searchAll("o");
        QVERIFY(waitForEnd());
        QSignalSpy entered(m_enter.get(), &QAction::triggered);
        Table_SearchResults *table = m_window->table_SearchResults();
        table->setFocus();
        selectViewRow(1);
        // Enter on a selected row triggers the enter action; Shift+Enter must not trigger it.
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(entered.count(), 1);
        QTest::keyClick(table, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(entered.count(), 1);
        const QRect first = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(selectedNodeText(), QStringLiteral("one"));
        // A single click only selects the row; the double click then triggers the action a second
        // time, on the clicked row.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(entered.count(), 2);
        QCOMPARE(selectedNodeText(), QStringLiteral("one"));
    }

    void boundsFromSettings_data()
    {
        QTest::addColumn<QStringList>("stored"); // x, y, width, height; "-" = missing
        QTest::addColumn<QRect>("expected");
        // The default place moved up as far as the screen needs.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The default top of 410 moves up to keep 400 pixels on screen: with an available area
        // from 0 to 767, the top is min(410, 768 - 400) = 368.
        QTest::newRow("missing") << QStringList{"-", "-", "-", "-"}
                                 << QRect(0, qMin(410, area.bottom() + 1 - 400), 600, 400);
        QTest::newRow("width abc") << QStringList{"20", "30", "abc", "350"} << QRect(20, 30, 600, 350);
        // " 5" with a leading blank and "4x" are rejected and fall back to x 0 and height 400,
        // while "+7" is read as 7.
        QTest::newRow("blank and signs") << QStringList{" 5", "+7", "500", "4x"} << QRect(0, 7, 500, 400);
        QTest::newRow("stored") << QStringList{"40", "50", "700", "300"} << QRect(40, 50, 700, 300);
    }

    void boundsFromSettings()
    {
        QFETCH(QStringList, stored);
        QFETCH(QRect, expected);
        const QStringList keys{"search.x", "search.y", "search.width", "search.height"};
        for (int i = 0; i < 4; ++i) {
            // "-" removes the key, so the window falls back to its default for that value.
            if (stored[i] == QLatin1String("-"))
                Prefs::remove(keys[i]);
            else
                Prefs::put(keys[i], stored[i]);
        }
        makeWindow();
        QCOMPARE(QRect(m_window->pos(), m_window->size()), expected);
    }

    // On a 1280x800 screen under a window manager (a panel, a title bar)
    // both windows' default places lie within the screen.
    void defaultPlacesWithinA1280x800Screen_data()
    {
        QTest::addColumn<QRect>("defaults");
        QTest::newRow("search window")
            << QRect(SearchWindow::DEFAULT_X, SearchWindow::DEFAULT_Y, SearchWindow::DEFAULT_WIDTH,
                     SearchWindow::DEFAULT_HEIGHT);
        QTest::newRow("editor")
            << QRect(TemplateEditor::DEFAULT_X, TemplateEditor::DEFAULT_Y,
                     TemplateEditor::DEFAULT_WIDTH, TemplateEditor::DEFAULT_HEIGHT);
    }

    void defaultPlacesWithinA1280x800Screen()
    {
        QFETCH(QRect, defaults);
        // 1280x800 less a 30-pixel panel, with a 24-pixel title bar and one-pixel borders in the
        // frame.
        const QRect available(0, 0, 1280, 770);
        const QMargins frame(1, 24, 1, 1);
        const QRect placed = WindowBounds::fitInto(available, defaults.topLeft(), defaults.size(), frame);
        // The placed window together with its frame must fit the available area; only the vertical
        // position may change.
        QVERIFY(available.contains(QRect(placed.topLeft(), placed.size().grownBy(frame))));
        QCOMPARE(placed.size(), defaults.size());
        QCOMPARE(placed.x(), defaults.x());
    }

    void escapeClosesAndSaves_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("search field") << "field";
        QTest::newRow("results table") << "table";
    }

    // Escape closes the window as it closes the program's dialogs, saving
    // its bounds as its close control does.
    void escapeClosesAndSaves()
    {
        QFETCH(QString, focus);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->resize(520, 330);
        // Escape is tried both from the search field and from the table, since each handles keys
        // on its own.
        QWidget *target = focus == QLatin1String("field")
                              ? static_cast<QWidget *>(m_window->textField_Search())
                              : static_cast<QWidget *>(m_window->table_SearchResults());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        // Escape saves the bounds as closing does, so the width of 520 set above is stored.
        QCOMPARE(Prefs::get(QStringLiteral("search.width")), std::optional<QString>("520"));
    }

    void boundsWrittenOnEveryHide()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->resize(640, 480);
        m_window->move(30, 40);
        // The move is retried until the position reports 30, 40, since the window system may apply
        // it later.
        QTRY_COMPARE(m_window->pos(), QPoint(30, 40));
        // The close control.
        m_window->close();
        QVERIFY(!m_window->isVisible());
        QCOMPARE(Prefs::get(QStringLiteral("search.width")), std::optional<QString>("640"));
        QCOMPARE(Prefs::get(QStringLiteral("search.height")), std::optional<QString>("480"));
        QCOMPARE(Prefs::get(QStringLiteral("search.x")), std::optional<QString>("30"));
        QCOMPARE(Prefs::get(QStringLiteral("search.y")), std::optional<QString>("40"));
        const QString settings = QString::fromUtf8(readBytes(Loc::getPrefsFile()));
        QVERIFY(settings.contains(QStringLiteral("search.width=640")));
        QVERIFY(settings.contains(QStringLiteral("search.x=30")));
        // The main window's hide writes them too.
        m_window->show();
        m_window->resize(500, 300);
        m_window->closeWindowAndSavePrefs();
        QVERIFY(!m_window->isVisible());
        // closeWindowAndSavePrefs also writes the bounds to the settings file, here the new width
        // of 500.
        QVERIFY(QString::fromUtf8(readBytes(Loc::getPrefsFile()))
                    .contains(QStringLiteral("search.width=500")));
    }

    void searchFrameRequested()
    {
        write("a.txt", "x\n");
        m_window->textField_Search()->setText("old");
        // An empty request only shows the window: the old text stays and no search starts.
        m_window->searchFrameRequested(QString());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->textField_Search()->text(), QStringLiteral("old"));
        QVERIFY(!m_window->worker_MultiFile());
        m_window->hide();

        m_window->showMinimized();
        // A request while minimized restores the window, sets the text and starts a Search All.
        m_window->searchFrameRequested(QStringLiteral("x"));
        QVERIFY(!m_window->isMinimized());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->textField_Search()->text(), QStringLiteral("x"));
        QVERIFY(waitForEnd());
        QCOMPARE(status(), QStringLiteral("1 hit in 1 file"));
    }

    void screenshot()
    {
        const QString shot = qEnvironmentVariable("SEARCH_WINDOW_SHOT");
        // The test runs only when SEARCH_WINDOW_SHOT names a PNG file to write.
        if (shot.isEmpty())
            QSKIP("set SEARCH_WINDOW_SHOT to a PNG path to look at the window");
        write("Addresses.txt", "Home\n Phone: 555 0100\n Bank account [IBAN\nDE00 1234]\nWork\n Phone: 555 0199\n");
        write("Notes.txt", "Phone numbers\n old phone: 555 0001\n");
        write("Recipes.txt", "Soup\n pepper\n");
        m_window->show();
        m_window->resize(700, 300);
        // "&&" and "!" use the Boolean operators, so "old phone" is left out of the hits.
        m_window->searchFrameRequested(QStringLiteral("phone&&!old"));
        QVERIFY(waitForEnd());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->table_SearchResults()->selectRow(1);
        QCoreApplication::processEvents(); // the pending layout of the longer status
        QVERIFY(m_window->grab().save(shot));
    }
};

QTEST_MAIN(tst_SearchWindow)
#include "tst_SearchWindow.moc"
