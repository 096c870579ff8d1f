/*
 * Exercises the small widget helpers with QtTest: each slot builds one widget and shows it
 * whenever painting, focus or mouse input matters. It then checks the colours, sizes, ampersand
 * escaping, selection, sorting and scroll-bar behaviour the widget is expected to have. The
 * folder-chooser slots go through the global Prompter instance. init clears that instance before
 * every slot; one slot has a ScriptedPrompter supply queued answers. The last slot installs a real
 * DialogPrompter and answers the opened dialog through ModalStep::whenModal, since the chooser
 * call only returns once its modal dialog is closed.
 */
#include "Button_Tiny.h"
#include "Button_Toggle.h"
#include "Chooser_Folder.h"
#include "Chooser_TemplatesFolder.h"
#include "DialogPrompter.h"
#include "ModalStep.h"
#include "Panel_Titled.h"
#include "ScriptedPrompter.h"
#include "Table_Hilighted.h"
#include "TextArea_Hilighted.h"
#include "ThinScrollPane.h"
#include "ToolBar_Etched.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {

using ModalStep::whenModal;

// Reads one column top to bottom through the table's own model, so the list follows the view's
// order; after a header click that is the sorted order, which the sorting checks rely on.
QStringList column(const QTableView &table, int col)
{
    QStringList values;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        values << table.model()->index(row, col).data().toString();
    return values;
}

} // namespace

class tst_SmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every slot; it resets the prompter so that one installed by an earlier slot,
    // such as the stack-allocated DialogPrompter in realChooserAnswers, is not used after that
    // slot ends.
    void init();
    void tinyButtons();
    void toggleButton();
    void thinScrollBars();
    void thinScrollPaneAroundPlainWidget();
    void tableSelectionAndSorting();
    void tableFocusColourAndWidths();
    void titledPanel();
    void etchedToolBar();
    void chooserDialog();
    void chooserStartFolder_data();
    void chooserStartFolder();
    void templatesFolderChooserThroughPrompter();
    void realChooserAnswers();
};

void tst_SmallWidgets::init()
{
    Prompter::setInstance(nullptr);
}

void tst_SmallWidgets::tinyButtons()
{
    Button_Tiny letter("W");
    const int letterWidth = letter.fontMetrics().horizontalAdvance("W");
    QVERIFY(letter.sizeHint().width() >= letterWidth);
    // The hint must cover the glyph and add at most 16 pixels of padding; on failure the message
    // shows the actual width.
    QVERIFY2(letter.sizeHint().width() <= letterWidth + 16,
             qPrintable(QString::number(letter.sizeHint().width())));
    QCOMPARE(letter.palette().color(QPalette::Button), QColor(200, 200, 250));
    QCOMPARE(letter.contentsMargins(), QMargins(0, 0, 0, 0));

    Button_Tiny ampersand("Save & Close");
    // A single ampersand in a button label would mark a mnemonic, so the expected text has it
    // doubled to stay visible.
    QCOMPARE(ampersand.text(), QStringLiteral("Save && Close"));

    QAction action("Add");
    action.setToolTip("Add a new Templates Folder");
    int triggered = 0;
    connect(&action, &QAction::triggered, this, [&triggered]() { ++triggered; });
    // Built from an action, the button takes it as its default action, shows the action's tooltip,
    // and each click must fire the action exactly once.
    Button_Tiny fromAction(&action);
    QCOMPARE(fromAction.defaultAction(), &action);
    QCOMPARE(fromAction.toolTip(), QStringLiteral("Add a new Templates Folder"));
    QCOMPARE(fromAction.palette().color(QPalette::Button), QColor(200, 200, 250));
    fromAction.show();
    // The click is only delivered after the window is exposed, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowExposed(&fromAction));
    QTest::mouseClick(&fromAction, Qt::LeftButton);
    QCOMPARE(triggered, 1);
}

void tst_SmallWidgets::toggleButton()
{
    QAction action("On Top");
    // Wrapping an action makes both the button and the action checkable, and clicks flip the
    // action's checked state in step with the button.
    Button_Toggle toggle(&action);
    QVERIFY(toggle.isCheckable());
    QVERIFY(action.isCheckable());
    QCOMPARE(toggle.palette().color(QPalette::Button), QColor(200, 200, 250));
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(action.isChecked());
    QVERIFY(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(!action.isChecked());
}

void tst_SmallWidgets::thinScrollBars()
{
    auto *area = new TextArea_Hilighted();
    // Without wrapping, the long lines below are wider than the pane, which is what makes the
    // horizontal bar appear.
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    ThinScrollPane pane(area);
    // A TextArea_Hilighted is its own scroll area: the pane uses it directly and reparents it,
    // rather than wrapping it.
    QCOMPARE(pane.view(), area);
    QCOMPARE(pane.scrollArea(), area);
    QCOMPARE(area->parentWidget(), &pane);
    pane.resize(200, 120);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));

    area->setText("short");
    // QTRY_VERIFY is needed because the bars' visibility only settles after the layout runs in the
    // event loop.
    QTRY_VERIFY(!pane.verticalScrollBar()->isVisible());
    QVERIFY(!pane.horizontalScrollBar()->isVisible());

    QStringList lines;
    // A hundred lines of about fifty characters overflow a 200 by 120 pane in both directions.
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("a long line of text, number %1, wider than the pane").arg(i);
    area->setText(lines.join(u'\n'));
    QTRY_VERIFY(pane.verticalScrollBar()->isVisible());
    QTRY_VERIFY(pane.horizontalScrollBar()->isVisible());
    QCOMPARE(pane.verticalScrollBar()->width(), ThinScrollPane::THICKNESS);
    QCOMPARE(pane.horizontalScrollBar()->height(), ThinScrollPane::THICKNESS);
    QCOMPARE(ThinScrollPane::THICKNESS, 13);
}

void tst_SmallWidgets::thinScrollPaneAroundPlainWidget()
{
    auto *label = new QLabel("big");
    label->setMinimumSize(800, 800);
    // A QLabel is not a scroll area, so the pane must supply one of its own around it; the 800 by
    // 800 minimum forces scrolling in the 200 by 120 pane.
    ThinScrollPane pane(label);
    QVERIFY(pane.scrollArea() != nullptr);
    QVERIFY(pane.scrollArea() != static_cast<QWidget *>(label));
    pane.resize(200, 120);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QTRY_VERIFY(pane.verticalScrollBar()->isVisible());
    QCOMPARE(pane.verticalScrollBar()->width(), 13);
    QCOMPARE(pane.horizontalScrollBar()->height(), 13);
}

void tst_SmallWidgets::tableSelectionAndSorting()
{
    // Three rows in unsorted order; the second column holds the hit counts as strings.
    QStandardItemModel model(0, 2);
    for (const auto &[name, hit] : {std::pair<const char *, const char *>{"beta", "2"},
                                    {"alpha", "3"}, {"gamma", "1"}})
        model.appendRow({new QStandardItem(name), new QStandardItem(hit)});
    Table_Hilighted table(&model);
    table.resize(400, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    // Rows stay in the order they came until a header is clicked.
    QCOMPARE(column(table, 0), (QStringList{"beta", "alpha", "gamma"}));
    QCOMPARE(table.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table.palette().color(QPalette::Active, QPalette::Highlight), QColor(255, 255, 150));
    QCOMPARE(table.yellowColor(), QColor(255, 255, 150));

    QHeaderView *header = table.horizontalHeader();
    // The click lands 5 pixels inside section 0 and halfway down the header; the first click sorts
    // ascending, the second descending.
    const QPoint first(header->sectionPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QCOMPARE(column(table, 0), (QStringList{"alpha", "beta", "gamma"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QCOMPARE(column(table, 0), (QStringList{"gamma", "beta", "alpha"}));
    const QPoint second(header->sectionPosition(1) + 5, header->height() / 2);
    // Sorting column 1 compares strings, but the single digits here sort the same as numbers.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    QCOMPARE(column(table, 1), (QStringList{"1", "2", "3"}));

    // One whole row at a time; the view row maps back to the model.
    table.selectRow(0);
    // With single selection the second call replaces the first, so one row is selected, made of
    // its two cells.
    table.selectRow(2);
    QCOMPARE(table.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(table.selectionModel()->selectedIndexes().size(), 2);
    // After sorting by hits the view shows gamma, beta, alpha, so view row 2 is alpha at model row
    // 1, view row 0 is gamma at model row 2, and an out-of-range row yields -1.
    QCOMPARE(table.selectedModelRow(), 1); // "alpha", 3
    QCOMPARE(table.modelRow(0), 2);
    QCOMPARE(table.viewRow(2), 0);
    QCOMPARE(table.modelRow(7), -1);

    // Rows added later are shown.
    model.appendRow({new QStandardItem("delta"), new QStandardItem("0")});
    // The row appended to the source model must show through the table's model without any refresh
    // call.
    QCOMPARE(table.model()->rowCount(), 4);
}

void tst_SmallWidgets::tableFocusColourAndWidths()
{
    QStandardItemModel model(2, 3);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The second widget exists only to take focus away from the table.
    auto *table = new Table_Hilighted(&model, &window);
    auto *other = new TextArea_Hilighted(&window);
    layout->addWidget(table);
    layout->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());
    // The table's base turns green while it has focus and goes back to white once focus moves on.
    QCOMPARE(table->palette().color(QPalette::Base), QColor(204, 255, 204));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(table->palette().color(QPalette::Base), QColor(Qt::white));

    // setColumnWidths gives each of the three columns 500 pixels; setFirstColumnWidth then changes
    // column 0 only.
    table->setColumnWidths();
    for (int col = 0; col < 3; ++col)
        QCOMPARE(table->columnWidth(col), 500);
    table->setFirstColumnWidth(120);
    QCOMPARE(table->columnWidth(0), 120);
    QCOMPARE(table->columnWidth(1), 500);
}

void tst_SmallWidgets::titledPanel()
{
    // create returns an unparented group box, so the test deletes it; as with buttons, an
    // ampersand in the title is doubled.
    QGroupBox *panel = Panel_Titled::create("When pasting");
    QCOMPARE(panel->title(), QStringLiteral("When pasting"));
    QGroupBox *ampersand = Panel_Titled::create("Labels & files");
    QCOMPARE(ampersand->title(), QStringLiteral("Labels && files"));
    delete ampersand;
    QVERIFY(qobject_cast<QVBoxLayout *>(panel->layout()));
    QVERIFY(panel->alignment() & Qt::AlignLeading);
    delete panel;
}

void tst_SmallWidgets::etchedToolBar()
{
    QWidget window;
    // The etched bar is parented to the given widget, horizontal, and can be neither moved nor
    // floated; grabbing checks that it renders with an action and a size.
    QToolBar *bar = ToolBar_Etched::create(&window);
    QCOMPARE(bar->parentWidget(), &window);
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
    bar->addAction("one");
    bar->resize(200, 30);
    QVERIFY(!bar->grab().isNull());
}

void tst_SmallWidgets::chooserDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFileDialog *chooser = Chooser_Folder::createDialog(nullptr, dir.path(), "Use this & that");
    // The accept button label doubles the ampersand as a mnemonic escape, while the window title
    // keeps it single.
    QCOMPARE(chooser->labelText(QFileDialog::Accept), QStringLiteral("Use this && that"));
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Use this & that"));
    QCOMPARE(chooser->fileMode(), QFileDialog::Directory);
    QVERIFY(chooser->testOption(QFileDialog::ShowDirsOnly));
    QVERIFY(chooser->isModal());
    // Comparing canonical paths removes differences caused by symbolic links or path spelling
    // between the temporary folder and the dialog's directory.
    QCOMPARE(QDir(chooser->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    delete chooser;
}

void tst_SmallWidgets::chooserStartFolder_data()
{
    // start is relative to a temporary folder, with empty meaning no start path; expected "home"
    // stands for the user's home folder. An existing folder is used as is, a file gives its
    // folder, and a path that does not exist falls back to home, not to its nearest existing
    // parent.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none: home") << "" << "home";
    QTest::newRow("folder") << "sub" << "sub";
    QTest::newRow("file: its folder") << "sub/file.txt" << "sub";
    QTest::newRow("missing: home") << "missing/deeper" << "home";
}

void tst_SmallWidgets::chooserStartFolder()
{
    QFETCH(QString, start);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("sub"));
    QFile file(dir.filePath("sub/file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // An empty start becomes a null QString, not a path inside the temporary folder.
    const QString startPath = start.isEmpty() ? QString() : dir.filePath(start);
    const QString expectedPath = expected == "home" ? QDir::homePath() : dir.filePath(expected);
    QFileDialog *chooser = Chooser_Folder::createDialog(nullptr, startPath, "Select");
    QCOMPARE(QDir(chooser->directory()).canonicalPath(), QDir(expectedPath).canonicalPath());
    delete chooser;
}

void tst_SmallWidgets::templatesFolderChooserThroughPrompter()
{
    ScriptedPrompter prompter;
    // Only one answer is queued: the first call returns it, and the second call, with nothing
    // left, is expected to give nullopt.
    prompter.queueFolder(QStringLiteral("/some/folder"));
    QCOMPARE(Chooser_TemplatesFolder::selectTemplatesFolder(nullptr, "/start"),
             std::optional<QString>(QStringLiteral("/some/folder")));
    QCOMPARE(Chooser_TemplatesFolder::selectTemplatesFolder(nullptr, QString()), std::nullopt);
    // Both calls are recorded as folder requests; the first one carries the start path as its text
    // and the same title and button label.
    QCOMPARE(prompter.count(ScriptedPrompter::Kind::Folder), 2);
    const ScriptedPrompter::Request first = prompter.requests().constFirst();
    QCOMPARE(first.text, QStringLiteral("/start"));
    QCOMPARE(first.buttonText, QStringLiteral("Select Templates Folder"));
    QCOMPARE(first.title, QStringLiteral("Select Templates Folder"));
}

void tst_SmallWidgets::realChooserAnswers()
{
    DialogPrompter real;
    Prompter::setInstance(&real);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("pick"));

    QString title;
    QString approve;
    // The callback runs once the chooser's modal dialog is open; it records the dialog's texts and
    // cancels, so selectTemplatesFolder yields nullopt.
    whenModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(chooser);
        title = chooser->windowTitle();
        approve = chooser->labelText(QFileDialog::Accept);
        chooser->reject();
    });
    QCOMPARE(Chooser_TemplatesFolder::selectTemplatesFolder(nullptr, dir.path()), std::nullopt);
    QCOMPARE(title, QStringLiteral("Select Templates Folder"));
    QCOMPARE(approve, QStringLiteral("Select Templates Folder"));

    whenModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(chooser);
        // Setting the directory before accepting makes that folder the answer that selectFolder
        // returns.
        chooser->setDirectory(dir.filePath("pick"));
        static_cast<QDialog *>(chooser)->accept();
    });
    const std::optional<QString> chosen = Chooser_Folder::selectFolder(nullptr, dir.path(), "Pick");
    QVERIFY(chosen.has_value());
    QCOMPARE(QDir(*chosen).canonicalPath(), QDir(dir.filePath("pick")).canonicalPath());

    // Closing the dialog without either button counts as a cancel.
    whenModal([](QWidget *modal) { modal->close(); });
    QCOMPARE(Chooser_Folder::selectFolder(nullptr, dir.path(), "Pick"), std::nullopt);
}

// QTEST_MAIN creates the QApplication that the widgets need; the moc include is required because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_SmallWidgets)
#include "tst_SmallWidgets.moc"
