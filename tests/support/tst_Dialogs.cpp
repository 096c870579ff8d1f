/*
 * Tests for the text dialogs, which filter what a user enters into a label or node text, and for
 * the modal box that shows them. Each test enters text into a Dialogs or Dialogs_Node object and
 * compares the result. Text can arrive by typing, pasting, a drop, an input method or a direct
 * call. Some tests install a ScriptedPrompter that gives queued answers. Others install the real
 * DialogPrompter and use whenModal to act inside the modal box while showConfirmDialog blocks. The
 * global prompter is cleared before each test function, so one test's prompter never leaks into
 * the next.
 */
#include "DialogPrompter.h"
#include "Dialogs.h"
#include "Dialogs_Node.h"
#include "ModalStep.h"
#include "RequestFocusListener.h"
#include "ScriptedPrompter.h"
#include "TextArea_Hilighted.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Each way text can reach the text area; inputRule runs every rule once per path, so the filter
// must hold however text arrives.
enum class Path { Type, Paste, PasteKey, Drop, InputMethod, SetText, InsertPlainText, Cursor };

// Pairs each path with the name used in the data row tags, such as "paste: node tabs only".
const QList<QPair<Path, QByteArray>> allPaths = {
    {Path::Type, "type"},           {Path::Paste, "paste"},
    {Path::PasteKey, "ctrl+v"},     {Path::Drop, "drop"},
    {Path::InputMethod, "input method"}, {Path::SetText, "setText"},
    {Path::InsertPlainText, "insertPlainText"}, {Path::Cursor, "text cursor"}};

// Turns control characters into the keys that make them, because sending them as plain characters
// would not act like a user's Return, Shift+Return or Tab.
void typeText(QWidget *area, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(area, Qt::Key_Return);
        else if (c == QChar::LineSeparator)
            QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
        else if (c == u'\t')
            QTest::keyClick(area, Qt::Key_Tab);
        else
            QTest::keyClicks(area, QString(c));
    }
}

// Puts the text into the area by one path; the area is empty before.
void enter(TextArea_Hilighted *area, Path path, const QString &text)
{
    // Focus goes to the area first so that key clicks and the input method event reach it.
    area->setFocus();
    switch (path) {
    case Path::Type:
        typeText(area, text);
        break;
    case Path::Paste:
        // The clipboard is shared with the whole application; the text is set just before each
        // paste so an earlier test's content cannot be pasted.
        QGuiApplication::clipboard()->setText(text);
        area->paste();
        break;
    case Path::PasteKey:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
        break;
    // Drag events go to the viewport, the widget that lies under the point; enter and move come
    // before the drop, as in a real drag, so that the drop is taken.
    case Path::Drop: {
        QMimeData data;
        data.setText(text);
        QWidget *target = area->viewport();
        const QPoint at(5, 5);
        QDragEnterEvent enterEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enterEvent);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        break;
    }
    case Path::InputMethod: {
        // An input method event with an empty preedit string and a commit string inserts the text
        // the way a finished composition would.
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(area, &event);
        break;
    }
    case Path::SetText:
        area->setText(text);
        break;
    case Path::InsertPlainText:
        area->insertPlainText(text);
        break;
    case Path::Cursor: {
        // A cursor on the document edits it without going through the widget's own input methods,
        // so the filter must act on document changes too.
        QTextCursor cursor(area->document());
        cursor.insertText(text);
        break;
    }
    }
}

using ModalStep::whenModal;

// Returns null when the dialog has no button box; with several boxes only the first is searched.
QAbstractButton *button(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    const auto boxes = dialog->findChildren<QDialogButtonBox *>();
    return boxes.isEmpty() ? nullptr : boxes.constFirst()->button(which);
}

} // namespace

class tst_Dialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void inputRule_data();
    void inputRule();
    void undoDoesNotBringBackWhatWasFiltered();
    void filterTextRules();
    void initialTextIsCleaned();
    void scriptedAnswers();
    void realDialogOk();
    void realDialogOkOnEmptyText();
    void realDialogEscapeAndClose_data();
    void realDialogEscapeAndClose();
    void fixedSizeBoxBecomesResizable();
    void requestFocusListener_data();
    void requestFocusListener();

private:
    // The real prompter that shows actual modal boxes; the realDialog tests install it, and init
    // removes it again.
    DialogPrompter m_real;
};

void tst_Dialogs::init()
{
    // Clears whatever prompter the previous test function installed, so each test starts without
    // one.
    Prompter::setInstance(nullptr);
}

void tst_Dialogs::inputRule_data()
{
    QTest::addColumn<bool>("node");
    QTest::addColumn<int>("pathIndex");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Every rule gets one row per path, giving five rows times eight paths.
    for (int i = 0; i < allPaths.size(); ++i) {
        const QByteArray name = allPaths.at(i).second;
        // For a label, "a:b\tc\nd" loses the colon and has the tab and line break each become a
        // space, which gives "ab c d".
        QTest::newRow(name + ": label loses colon, tab and line break")
            << false << i << "a:b\tc\nd" << "ab c d";
        QTest::newRow(name + ": label of a web address") << false << i << "http://x.example/a"
                                                          << "http//x.example/a";
        QTest::newRow(name + ": node keeps colon and line break")
            << true << i << "a:b\tc\nd" << "a:b c\nd";
        // For a node, each tab becomes one space: "\t\tx" gives "  x".
        QTest::newRow(name + ": node tabs only") << true << i << "\t\tx" << "  x";
        // Shift+Enter makes a line break inside the line; a label takes none.
        QTest::newRow(name + ": label loses a soft line break")
            << false << i << QStringLiteral("a\u2028b") << "a b";
    }
}

void tst_Dialogs::inputRule()
{
    QFETCH(bool, node);
    QFETCH(int, pathIndex);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    // The data column picks the node dialog or the label dialog; both are used through the Dialogs
    // interface.
    std::unique_ptr<Dialogs> dialog(node ? new Dialogs_Node() : new Dialogs());
    QWidget *pane = dialog->getScrollPane();
    pane->resize(300, 200);
    pane->show();
    // Input is entered only once the pane is on screen, so that key, drop and input method events
    // reach a visible widget.
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    enter(dialog->getTextArea(), allPaths.at(pathIndex).first, input);
    QCOMPARE(dialog->getTextArea()->getText(), expected);
}

void tst_Dialogs::undoDoesNotBringBackWhatWasFiltered()
{
    Dialogs dialog;
    TextArea_Hilighted *area = dialog.getTextArea();
    QGuiApplication::clipboard()->setText("x:y");
    area->paste();
    QCOMPARE(area->getText(), QStringLiteral("xy"));
    // The undo stack must not keep the colon that the filter removed; after undo the text may be
    // empty, but it must have no colon.
    area->undo();
    QVERIFY(!area->getText().contains(u':'));
    area->redo();
    QCOMPARE(area->getText(), QStringLiteral("xy"));
}

void tst_Dialogs::filterTextRules()
{
    Dialogs label;
    Dialogs_Node node;
    // The tab and the line break each become a space and the colon is dropped, so the label gets
    // two spaces between a and b.
    QCOMPARE(label.filterText("a\t:\nb"), QStringLiteral("a  b"));
    QCOMPARE(node.filterText("a\t:\nb"), QStringLiteral("a :\nb"));
    QCOMPARE(label.filterText(""), QString());
}

void tst_Dialogs::initialTextIsCleaned()
{
    ScriptedPrompter prompter;
    Dialogs_Node dialog;
    // A queued null answer acts as a cancel, so showConfirmDialog returns null, but the prompter
    // still records what it was shown.
    prompter.queueText(std::nullopt);
    QCOMPARE(dialog.showConfirmDialog(nullptr, "Edit", "one\ttwo: three"), std::nullopt);
    QCOMPARE(prompter.count(ScriptedPrompter::Kind::Text), 1);
    QCOMPARE(prompter.last(ScriptedPrompter::Kind::Text).title, QStringLiteral("Edit"));
    // The starting text is filtered before it is shown: the node dialog turns the tab into a space
    // and keeps the colon.
    QCOMPARE(prompter.last(ScriptedPrompter::Kind::Text).text, QStringLiteral("one two: three"));
}

void tst_Dialogs::scriptedAnswers()
{
    ScriptedPrompter prompter;
    // Answers are used in order, one for each showConfirmDialog call.
    prompter.queueText(QStringLiteral("new: label\nhere"));
    prompter.queueText(QString());
    Dialogs label;
    // The scripted answer is filtered like typed text, so the colon goes and the line break
    // becomes a space.
    QCOMPARE(label.showConfirmDialog(nullptr, "Label", "old"),
             std::optional<QString>(QStringLiteral("new label here")));
    Dialogs again;
    const std::optional<QString> empty = again.showConfirmDialog(nullptr, "Label", "old");
    // An empty answer is a value, not a cancel; callers can tell the two apart.
    QVERIFY(empty.has_value());
    QVERIFY(empty->isEmpty());
    Dialogs none;
    // With no answer left in the queue, the test expects a cancel.
    QCOMPARE(none.showConfirmDialog(nullptr, "Label", "old"), std::nullopt);
}

void tst_Dialogs::realDialogOk()
{
    Prompter::setInstance(&m_real);
    QWidget owner;
    owner.show();
    bool areaHadFocus = false;
    bool resizable = false;
    QString title;
    Dialogs dialog;
    // The callback runs while showConfirmDialog blocks in the modal loop, so it records into
    // locals that are checked only after the call returns.
    whenModal([&](QWidget *modal) {
        title = modal->windowTitle();
        auto *area = modal->findChild<TextArea_Hilighted *>();
        // Focus may come after the box is shown, so the check retries until the area has it.
        QTRY_VERIFY(area && area->hasFocus());
        areaHadFocus = area->hasFocus();
        resizable = modal->minimumSize() != modal->maximumSize();
        // The keys are appended to "start", giving "start: typed"; the label filter drops the
        // colon, so the answer is "start typed".
        QTest::keyClicks(area, ": typed");
        button(modal, QDialogButtonBox::Ok)->click();
    });
    const std::optional<QString> answer = dialog.showConfirmDialog(&owner, "Add Child", "start");
    QCOMPARE(title, QStringLiteral("Add Child"));
    QVERIFY(areaHadFocus);
    QVERIFY(resizable);
    QCOMPARE(answer, std::optional<QString>(QStringLiteral("start typed")));
    // The area is back with its dialog object once the box is gone.
    QVERIFY(dialog.getTextArea());
    // The pane is taken out of the box when the box closes, so the dialog object still owns a pane
    // with no parent.
    QCOMPARE(dialog.getScrollPane()->parentWidget(), nullptr);
}

void tst_Dialogs::realDialogOkOnEmptyText()
{
    Prompter::setInstance(&m_real);
    Dialogs dialog;
    // OK on an empty starting text must give an empty value, not a cancel.
    whenModal([](QWidget *modal) { button(modal, QDialogButtonBox::Ok)->click(); });
    const std::optional<QString> answer = dialog.showConfirmDialog(nullptr, "Label", QString());
    QVERIFY(answer.has_value());
    QCOMPARE(*answer, QString());
}

void tst_Dialogs::realDialogEscapeAndClose_data()
{
    // 0 presses Escape, 1 clicks Cancel and 2 closes the window; each must end as a cancel.
    QTest::addColumn<int>("how");
    QTest::newRow("escape") << 0;
    QTest::newRow("cancel") << 1;
    QTest::newRow("close control") << 2;
}

void tst_Dialogs::realDialogEscapeAndClose()
{
    QFETCH(int, how);
    Prompter::setInstance(&m_real);
    Dialogs_Node dialog;
    whenModal([how](QWidget *modal) {
        if (how == 0)
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        else if (how == 1)
            button(modal, QDialogButtonBox::Cancel)->click();
        else
            modal->close();
    });
    // The node dialog is used here, so cancelling is checked for both dialog kinds across the
    // tests.
    QCOMPARE(dialog.showConfirmDialog(nullptr, "Edit", "text"), std::nullopt);
}

void tst_Dialogs::fixedSizeBoxBecomesResizable()
{
    Dialogs dialog;
    QDialog box;
    auto *layout = new QVBoxLayout(&box);
    // The layout fixes the box to its size hint, and the test expects the box to stay resizable
    // with the pane inside it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(dialog.getScrollPane());
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok, &box));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Laid out again later, it stays resizable and keeps its minimum.
    box.adjustSize();
    // adjustSize can post layout work; processing events lets it finish before the size limits are
    // read.
    QCoreApplication::processEvents();
    QVERIFY(box.maximumSize() != box.minimumSize());
    QVERIFY(box.minimumWidth() > 0 && box.minimumHeight() > 0);
}

void tst_Dialogs::requestFocusListener_data()
{
    QTest::addColumn<bool>("removeListener");
    QTest::newRow("stays registered") << false;
    QTest::newRow("used once") << true;
}

void tst_Dialogs::requestFocusListener()
{
    QFETCH(bool, removeListener);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new TextArea_Hilighted(&window);
    auto *second = new TextArea_Hilighted(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    // removeListener true gives a listener that acts once; false keeps it acting on every show.
    auto *listener = new RequestFocusListener(removeListener, &window);
    listener->install(second);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The first show gives the second area focus, even though the first area comes earlier in
    // focus order.
    QTRY_VERIFY(second->hasFocus());
    // Shown again, it takes the focus back unless the listener is gone.
    first->setFocus();
    // Hiding and showing again fires the listener a second time if it is still there; otherwise
    // focus stays on the first area.
    second->hide();
    second->show();
    QCOMPARE(second->hasFocus(), !removeListener);
    QCOMPARE(first->hasFocus(), removeListener);
}

QTEST_MAIN(tst_Dialogs)
#include "tst_Dialogs.moc"
