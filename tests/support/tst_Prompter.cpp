/*
 * Tests the Prompter layer through which the program asks the user things: the process-wide
 * instance, the recording ScriptedPrompter, and the real DialogPrompter with its MessageDialog
 * boxes and Message windows. A modal case first registers a callback with ModalStep::whenModal and
 * then calls the prompter. The callback gets the open box, inspects it and presses a button or
 * key, so the blocking call returns and its result can be compared. Other cases check
 * ScreenFit::breakable, which inserts zero-width spaces into long runs so boxes wrap within the
 * screen while shown, copied and accessible text stays the given text, and check which window owns
 * a box and how it stacks.
 */
#include "DialogPrompter.h"
#include "Message.h"
#include "MessageDialog.h"
#include "MessageText.h"
#include "ModalStep.h"
#include "ScreenFit.h"
#include "ScriptedPrompter.h"
#include "TextArea_Hilighted.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QAccessible>
#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <functional>

namespace {

using ModalStep::whenModal;

// The light message window on the screen, if any.
QPointer<Message> shownMessageWindow()
{
    // Scans all top-level widgets. If several visible Message windows exist, the last one in the
    // list is returned.
    QPointer<Message> message;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<Message *>(top); m && m->isVisible())
            message = m;
    return message;
}

} // namespace

class tst_Prompter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void realByDefault();
    void scriptedInstallsAndRestores();
    void scriptedRecordsAndAnswers();
    void informationBox();
    void yesNo_data();
    void yesNo();
    void widgetBoxHandsTheWidgetBack();
    void askLine_data();
    void askLine();
    void scriptedAskLine();
    void zeroWidthSpaceIsABreakForQt();
    void breakable_data();
    void breakable();
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
    void ownerlessBoxGetsTheActiveWindow();
    void copiedTextIsTheRealText_data();
    void copiedTextIsTheRealText();
    void freshBoxCopiesItsText_data();
    void freshBoxCopiesItsText();
    void aboveTheOnTopWindow_data();
    void aboveTheOnTopWindow();
};

void tst_Prompter::init()
{
    // Removes any installed prompter, so each case starts from the default.
    Prompter::setInstance(nullptr);
}

void tst_Prompter::realByDefault()
{
    // With nothing installed, instance() falls back to a DialogPrompter while installedInstance()
    // stays null.
    QCOMPARE(Prompter::installedInstance(), nullptr);
    QVERIFY(dynamic_cast<DialogPrompter *>(Prompter::instance()));
}

void tst_Prompter::scriptedInstallsAndRestores()
{
    {
        // Each ScriptedPrompter is the instance for its lifetime and, once destroyed, restores the
        // one it replaced, so nested scopes unwind to outer and then to none.
        ScriptedPrompter outer;
        QCOMPARE(Prompter::instance(), &outer);
        {
            ScriptedPrompter inner;
            QCOMPARE(Prompter::instance(), &inner);
        }
        QCOMPARE(Prompter::instance(), &outer);
    }
    QCOMPARE(Prompter::installedInstance(), nullptr);
}

void tst_Prompter::scriptedRecordsAndAnswers()
{
    ScriptedPrompter prompter;
    QWidget parent;
    Prompter *p = Prompter::instance();

    // Empty queues: No and Cancel.
    QVERIFY(!p->askYesNo(&parent, "Save Template", "a Save changed Template?"));
    QCOMPARE(p->chooseFolder(nullptr, "/x", "Select"), std::nullopt);

    // Queued answers are used in order: true for a.txt, then false for b.txt.
    prompter.queueYesNo(true);
    prompter.queueYesNo(false);
    QVERIFY(p->askYesNo(nullptr, "", "Delete a.txt?"));
    QVERIFY(!p->askYesNo(nullptr, "", "Delete b.txt?"));

    p->showInformation(&parent, "Tree must be unsorted");
    QWidget content;
    p->showWidget(&parent, "Locations", &content);

    // Three yes/no requests are recorded, the unanswered one plus the two queued; information and
    // widget requests are counted separately.
    QCOMPARE(prompter.count(ScriptedPrompter::Kind::YesNo), 3);
    QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
    QCOMPARE(prompter.count(ScriptedPrompter::Kind::Widget), 1);
    // Each request records its text and the parent it was given.
    const ScriptedPrompter::Request info = prompter.last(ScriptedPrompter::Kind::Information);
    QCOMPARE(info.text, QStringLiteral("Tree must be unsorted"));
    QCOMPARE(info.parent.data(), &parent);
    QCOMPARE(prompter.last(ScriptedPrompter::Kind::YesNo).text, QStringLiteral("Delete b.txt?"));
    // requests() lists every kind in call order, so the first entry is the first yes/no.
    QCOMPARE(prompter.requests().constFirst().title, QStringLiteral("Save Template"));
    QCOMPARE(prompter.last(ScriptedPrompter::Kind::Widget).content.data(), &content);
    // Asking for Kind::Text gives the latest text request, here the information one; the later
    // widget request does not count as text.
    QCOMPARE(prompter.last(ScriptedPrompter::Kind::Text).kind, ScriptedPrompter::Kind::Information);
    prompter.clear();
    QVERIFY(prompter.requests().isEmpty());
}

void tst_Prompter::informationBox()
{
    DialogPrompter real;
    QWidget owner;
    owner.show();
    QString text;
    QWidget *parentWindow = nullptr;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    // The callback reads what the box shows, its owner and its icon, then presses Ok so that
    // showInformation returns.
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<MessageDialog *>(modal);
        QVERIFY(box);
        // Plain text: what shows is what was given.
        text = box->messageText()->toPlainText();
        parentWindow = box->parentWidget();
        icon = box->icon();
        box->button(QDialogButtonBox::Ok)->click();
    });
    // Angle brackets and the ampersand must appear literally, not be taken as rich text.
    real.showInformation(&owner, "Can't load <date> & more");
    QCOMPARE(text, QStringLiteral("Can't load <date> & more"));
    QCOMPARE(parentWindow, &owner);
    QCOMPARE(icon, QStyle::SP_MessageBoxInformation);
}

void tst_Prompter::yesNo_data()
{
    // how picks the way the box is closed: Yes, No, Escape, or closing the window. Only Yes gives
    // true.
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("expected");
    QTest::newRow("yes") << 0 << true;
    QTest::newRow("no") << 1 << false;
    QTest::newRow("escape") << 2 << false;
    QTest::newRow("close control") << 3 << false;
}

void tst_Prompter::yesNo()
{
    QFETCH(int, how);
    QFETCH(bool, expected);
    DialogPrompter real;
    QString title;
    whenModal([&, how](QWidget *modal) {
        auto *box = qobject_cast<MessageDialog *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        QCOMPARE(box->icon(), QStyle::SP_MessageBoxQuestion);
        if (how == 0)
            box->button(QDialogButtonBox::Yes)->click();
        else if (how == 1)
            box->button(QDialogButtonBox::No)->click();
        else if (how == 2)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    QCOMPARE(real.askYesNo(nullptr, "Save Template", "t Save changed Template?"), expected);
    // The given title becomes the box's window title.
    QCOMPARE(title, QStringLiteral("Save Template"));
}

void tst_Prompter::widgetBoxHandsTheWidgetBack()
{
    DialogPrompter real;
    QWidget holder;
    // The widget belongs to holder. The QPointer turns null if the box deletes it.
    QPointer<TextArea_Hilighted> area = new TextArea_Hilighted(&holder);
    area->setText("locations");
    bool shown = false;
    whenModal([&](QWidget *modal) {
        // The box must show this very widget, not a copy.
        shown = modal->findChild<TextArea_Hilighted *>() == area.data();
        modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // showWidget takes the widget into its box and must return it, alive, to its former parent on
    // close.
    real.showWidget(nullptr, "File and Folder Locations", area);
    QVERIFY(shown);
    QVERIFY(!area.isNull());
    QCOMPARE(area->parentWidget(), &holder);
}

void tst_Prompter::askLine_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<std::optional<QString>>("expected");
    // Ok gives the text as typed, spaces included; Cancel gives an empty optional.
    QTest::newRow("ok gives the text as typed") << true << std::optional<QString>(" Work ");
    QTest::newRow("cancel gives nothing") << false << std::optional<QString>();
}

void tst_Prompter::askLine()
{
    QFETCH(bool, accept);
    QFETCH(std::optional<QString>, expected);
    DialogPrompter real;
    QStringList labels;
    QString initial;
    whenModal([&, accept](QWidget *modal) {
        auto *field = modal->findChild<QLineEdit *>();
        QVERIFY(field);
        // Records the field's initial text and every MessageText label, then types and presses Ok
        // or Cancel.
        initial = field->text();
        for (const MessageText *text : modal->findChildren<MessageText *>())
            labels << text->toPlainText();
        field->setText(QStringLiteral(" Work "));
        auto *box = modal->findChild<QDialogButtonBox *>();
        box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    const QStringList lines{"Please enter new name", "Notes ", "already exists"};
    QCOMPARE(real.askLine(nullptr, "Rename Template", lines, "Notes"), expected);
    QCOMPARE(initial, QStringLiteral("Notes"));
    // Each line given becomes one label, in order, with the trailing space of "Notes " kept.
    QCOMPARE(labels.join(u'\n'), lines.join(u'\n'));
}

void tst_Prompter::scriptedAskLine()
{
    ScriptedPrompter prompter;
    // One queued text answers the first askLine. The second call finds the queue empty and gives
    // nullopt, yet both calls are recorded.
    prompter.queueText(QStringLiteral("a:b"));
    QCOMPARE(Prompter::instance()->askLine(nullptr, "T", {"one", "two"}, "old"),
             std::optional<QString>("a:b"));
    QCOMPARE(Prompter::instance()->askLine(nullptr, "T", {"one"}, "old"), std::nullopt);
    // last() returns the second call, with its single line and initial text.
    const ScriptedPrompter::Request request = prompter.last(ScriptedPrompter::Kind::Line);
    QCOMPARE(request.initialText, QStringLiteral("old"));
    QCOMPARE(request.lines, QStringList{"one"});
    QCOMPARE(prompter.count(ScriptedPrompter::Kind::Line), 2);
}

namespace {

// The widest line of the text laid out as a word-wrapping label lays it out.
qreal widestLine(const QString &text, qreal width, int *lines)
{
    // Lays the text out in the application font, wrapping at width. Returns the widest natural
    // line and gives the line count through lines.
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    *lines = 0;
    // createLine gives an invalid line once all text is placed, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = qMax(widest, line.naturalTextWidth());
        ++*lines;
    }
    layout.endLayout();
    return widest;
}

} // namespace

// What the mend relies on: word wrapping never breaks a run without a
// break opportunity, and a zero-width space is one.
void tst_Prompter::zeroWidthSpaceIsABreakForQt()
{
    const QString run(300, u'x');
    int lines = 0;
    // 300 letters contain no break opportunity, so at width 200 they stay on one line wider than
    // 200. After breakable() the same run wraps into several lines that fit.
    QVERIFY(widestLine(run, 200, &lines) > 200);
    QCOMPARE(lines, 1);
    QVERIFY(widestLine(ScreenFit::breakable(run), 200, &lines) <= 200);
    QVERIFY(lines > 1);
}

void tst_Prompter::breakable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("shown");
    // The zero-width space that breakable inserts.
    const QString zw(QChar(0x200B));
    QTest::newRow("short") << "Can't load: name" << 8 << "Can't load: name";
    // With run 4, ten letters get a break after every 4 characters: abcd, efgh, ij.
    QTest::newRow("long run") << "abcdefghij" << 4 << "abcd" + zw + "efgh" + zw + "ij";
    // No break is added at the very end when the last run is exactly 4 long.
    QTest::newRow("run ends at the end") << "abcdefgh" << 4 << "abcd" + zw + "efgh";
    // A space is itself a break, so "defg" reaching 4 before a space needs no zero-width space.
    QTest::newRow("spaces end runs") << "abc defg hij" << 4 << "abc defg hij";
    // Slashes count as part of a run: "/aaa" fills the first 4, "aaa/" the next 4, then b follows.
    QTest::newRow("path") << "/aaaaaa/b" << 4 << "/aaa" + zw + "aaa/" + zw + "b";
    // The break falls after the character outside the basic plane, never between the two halves of
    // its surrogate pair.
    QTest::newRow("surrogate pair kept whole") << QString::fromUtf8("ab\xF0\x9F\x98\x80" "cd") << 3
                                              << QString::fromUtf8("ab\xF0\x9F\x98\x80") + zw + "cd";
}

void tst_Prompter::breakable()
{
    QFETCH(QString, text);
    QFETCH(int, run);
    QFETCH(QString, shown);
    QCOMPARE(ScreenFit::breakable(text, run), shown);
}

void tst_Prompter::windowsFitTheScreen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("information") << "information";
    QTest::newRow("Yes/No") << "yes no";
    QTest::newRow("Yes/No/Cancel") << "yes no cancel";
    QTest::newRow("text input") << "line";
    QTest::newRow("message window") << "message";
    QTest::newRow("message window, lines") << "message lines";
}

// A 300-character name (no space in it) wraps; no window is wider than the
// screen it opens on, so its buttons can be reached.
void tst_Prompter::windowsFitTheScreen()
{
    QFETCH(QString, kind);
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // The available width of the owner's screen is the bound that every window must keep within.
    const int screen = owner.screen()->availableGeometry().width();
    const QString name(300, u'n');
    const QString text = QStringLiteral("Can't create Template: ") + name;
    DialogPrompter real;
    int width = -1;
    QString shown;
    // Message windows are not modal, so only the other kinds go through whenModal and are measured
    // inside the callback.
    const bool modalBox = !kind.startsWith(QLatin1String("message"));
    if (modalBox) {
        whenModal([&](QWidget *modal) {
            width = modal->frameGeometry().width();
            // Keeps the longest label text, the one holding the long name.
            for (const MessageText *message : modal->findChildren<MessageText *>())
                if (message->toPlainText().size() > shown.size())
                    shown = message->toPlainText();
        });
    }
    if (kind == QLatin1String("information")) {
        real.showInformation(&owner, text);
    } else if (kind == QLatin1String("yes no")) {
        real.askYesNo(&owner, QString(), text);
    } else if (kind == QLatin1String("yes no cancel")) {
        real.askYesNoCancel(&owner, QString(), text);
    } else if (kind == QLatin1String("line")) {
        real.askLine(&owner, QStringLiteral("New Template"), {text, QStringLiteral("why"), QStringLiteral("Enter new Template name")}, name);
    } else {
        Prompter::MessageWindow window;
        window.parent = &owner;
        // singleText chooses between the one text and the list of lines. Both forms start with the
        // long text.
        window.singleText = kind == QLatin1String("message");
        window.text = text;
        window.lines = {text, QStringLiteral("second")};
        real.showMessageWindow(window);
        // The message window is found among top-level widgets after showMessageWindow returns, and
        // the test deletes it itself.
        QPointer<Message> message = shownMessageWindow();
        QVERIFY(message);
        QVERIFY(QTest::qWaitForWindowExposed(message));
        width = message->frameGeometry().width();
        shown = message->labels().constFirst()->text();
        delete message.data();
    }
    // width stays -1 if no window was measured, so this check also shows that one opened.
    QVERIFY(width > 0);
    QVERIFY2(width <= screen, qPrintable(QStringLiteral("%1 > %2").arg(width).arg(screen)));
    // Every character still shows.
    QCOMPARE(shown.remove(QChar(0x200B)).left(text.size()), text);
}

// The prompter's safety net: a caller that names no window gets the active
// one as the box's owner, so the box never opens behind it.
void tst_Prompter::ownerlessBoxGetsTheActiveWindow()
{
    QWidget owner;
    owner.show();
    owner.activateWindow();
    // The owner must really be active, because the prompter chooses from the active window.
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QWidget *parentWindow = nullptr;
    whenModal([&](QWidget *modal) { parentWindow = modal->parentWidget(); });
    // No parent is named, so the box must take the active window as its parent.
    DialogPrompter().showInformation(nullptr, QStringLiteral("no owner named"));
    QCOMPARE(parentWindow, &owner);
}

void tst_Prompter::copiedTextIsTheRealText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // Long path parts with no spaces, so the box can fit only by wrapping inside the words.
    const QString path = QStringLiteral("/tmp/") + QString(120, u'd') + QStringLiteral("/Brindlow/")
                         + QString(200, u'n') + QStringLiteral(".txt");
    QTest::newRow("long path, information") << "information" << "Can't write to " + path;
    QTest::newRow("long path, question") << "yes no" << "Can't read Template: " + path;
    QTest::newRow("long path, text input") << "line" << path;
    QTest::newRow("short text") << "information" << "Tree must be unsorted";
    // A no-break space and a tab must come through unchanged.
    QTest::newRow("no-break space and a tab") << "information"
        << QStringLiteral("Can't read Template:\n/tmp/My\u00a0Notes/a\tb.txt");
}

// What a box shows, what the user selects and copies (a path to paste into a
// shell) and what assistive technology reads is the text itself, never a
// character added to wrap it; the box still fits the screen.
void tst_Prompter::copiedTextIsTheRealText()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const int screen = owner.screen()->availableGeometry().width();
    QString shown;
    QString copied;
    QString accessible;
    int width = -1;
    whenModal([&](QWidget *modal) {
        width = modal->frameGeometry().width();
        auto *message = modal->findChild<MessageText *>();
        QVERIFY(message);
        // As shown: toPlainText() would give a no-break space as a space.
        shown = message->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
        // Selects all and copies as a user would. The clipboard must then hold exactly the given
        // text.
        message->selectAll();
        message->copy();
        copied = QGuiApplication::clipboard()->text();
        // Reads the whole accessible text, from 0 to its character count. With no text interface
        // it stays empty and the comparison fails.
        if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(message);
            face && face->textInterface())
            accessible = face->textInterface()->text(0, face->textInterface()->characterCount());
    });
    DialogPrompter real;
    if (kind == QLatin1String("information"))
        real.showInformation(&owner, text);
    else if (kind == QLatin1String("yes no"))
        real.askYesNo(&owner, QString(), text);
    else
        real.askLine(&owner, QStringLiteral("Rename Template"), {text}, QString());
    QCOMPARE(shown, text);
    QCOMPARE(copied, text);
    QCOMPARE(accessible, text);
    QVERIFY(!copied.contains(QChar(0x200B)));
    QVERIFY(width > 0);
    QVERIFY2(width <= screen, qPrintable(QStringLiteral("%1 > %2").arg(width).arg(screen)));
}

void tst_Prompter::freshBoxCopiesItsText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // A path with a no-break space inside a folder name.
    const QString path = QStringLiteral("/tmp/My\u00a0Notes/Brindlow/Work.txt");
    QTest::newRow("information, no-break space") << "information" << "Can't write to " + path;
    QTest::newRow("question, two lines") << "yes no" << "Can't read Template:\n" + path;
    QTest::newRow("Yes/No/Cancel") << "yes no cancel" << "Save changed Template?\n" + path;
    QTest::newRow("message window, lines") << "message lines" << path + "\nsecond";
}

// Ctrl+A and Ctrl+C right after a box opens (its button has the focus, no
// click into the text) copy the whole text, every character as it is: a
// path with a no-break space still names the file.
void tst_Prompter::freshBoxCopiesItsText()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // Seeding the clipboard means a copy that never happens leaves "before" rather than passing by
    // chance.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QString copied;
    QString focused;
    const auto pressKeys = [&](QWidget *window) {
        // Keys go to the focused widget when it lies in the box's window, otherwise to the window
        // itself; its class name is recorded.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != window)
            focus = window;
        focused = QString::fromLatin1(focus->metaObject()->className());
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
    };
    DialogPrompter real;
    if (kind == QLatin1String("message lines")) {
        Prompter::MessageWindow window;
        window.parent = &owner;
        window.singleText = false;
        // In lines mode each line gets its own label, and the copy must join them back with line
        // feeds.
        window.lines = text.split(u'\n');
        real.showMessageWindow(window);
        QPointer<Message> message = shownMessageWindow();
        QVERIFY(message);
        // The window must be active so that the focus widget belongs to it.
        QVERIFY(QTest::qWaitForWindowActive(message));
        pressKeys(message);
        delete message.data();
    } else {
        whenModal(pressKeys);
        if (kind == QLatin1String("information"))
            real.showInformation(&owner, text);
        else if (kind == QLatin1String("yes no"))
            real.askYesNo(&owner, QString(), text);
        else
            real.askYesNoCancel(&owner, QString(), text);
    }
    // Focus must not rest in the text widget, so the shortcuts work from the button, as they would
    // in a box just opened.
    QVERIFY2(!focused.contains(QLatin1String("MessageText")), qPrintable(focused));
    QCOMPARE(copied, text);
}

void tst_Prompter::aboveTheOnTopWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("information") << "information";
    QTest::newRow("Yes/No") << "yes no";
    QTest::newRow("Yes/No/Cancel") << "yes no cancel";
    QTest::newRow("text input") << "line";
    QTest::newRow("box around a widget") << "widget";
    QTest::newRow("message window") << "message";
}

// With the main window on top and a box over another window (the editor),
// the box opens above the on-top window and active; the on-top window keeps
// its state as the user set it.
void tst_Prompter::aboveTheOnTopWindow()
{
    QFETCH(QString, kind);
    QWidget main;
    // main stays on top of other windows; editor is an ordinary window that owns the boxes.
    main.setWindowFlag(Qt::WindowStaysOnTopHint);
    main.resize(300, 200);
    main.show();
    QWidget editor;
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // main is activated last, so each box must come up above an on-top window that is active.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    bool onTop = false;
    bool active = false;
    QWidget *owner = nullptr;
    DialogPrompter real;
    if (kind == QLatin1String("message")) {
        Prompter::MessageWindow window;
        window.parent = &editor;
        window.text = QStringLiteral("Password rejected");
        QPointer<QWidget> shown;
        // opened hands over the message window as it appears, since no modal callback runs for it.
        window.opened = [&](QWidget *opened) { shown = opened; };
        real.showMessageWindow(window);
        QVERIFY(shown);
        // The window gets the on-top hint and, while it is open, becomes the active window.
        onTop = shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        QTRY_VERIFY(QApplication::activeWindow() == shown);
        active = true;
        owner = shown->parentWidget();
        delete shown.data();
    } else {
        whenModal([&](QWidget *modal) {
            onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            owner = modal->parentWidget();
            // Activation can arrive after the box opens, so the check retries until the box is
            // active.
            QTRY_VERIFY(QApplication::activeWindow() == modal);
            active = true;
        });
        QLabel content(QStringLiteral("locations"));
        if (kind == QLatin1String("information"))
            real.showInformation(&editor, QStringLiteral("Can't save Template"));
        else if (kind == QLatin1String("yes no"))
            real.askYesNo(&editor, QString(), QStringLiteral("Save changed Template?"));
        else if (kind == QLatin1String("yes no cancel"))
            real.askYesNoCancel(&editor, QString(), QStringLiteral("Save changed Template?"));
        else if (kind == QLatin1String("line"))
            real.askLine(&editor, QStringLiteral("Rename Template"), {QStringLiteral("Enter")}, QString());
        else
            real.showWidget(&editor, QStringLiteral("Locations"), &content);
    }
    QVERIFY(onTop);
    QVERIFY(active);
    // The box is owned by the window that was named, not by the on-top one.
    QCOMPARE(owner, &editor);
    // The box changes the flags of neither main nor editor.
    QVERIFY(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Nothing of the program on top: neither is the box.
    main.hide();
    // Same prompter with only main hidden: the hint follows what is shown at that moment, not what
    // the first boxes got.
    whenModal([&](QWidget *modal) {
        onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    real.showInformation(&editor, QStringLiteral("Can't save Template"));
    QVERIFY(!onTop);
}

// A full QApplication, which the widgets, focus and clipboard need.
QTEST_MAIN(tst_Prompter)
#include "tst_Prompter.moc"
