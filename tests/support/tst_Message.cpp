/*
 * Tests the Message window and its escapable variant. Each test builds windows straight from their
 * constructors, then checks their labels, button, title, placement and closing. Cleanup closes
 * whatever is still visible. Closing is followed by processDeletes, so that windows marked
 * WA_DeleteOnClose are actually destroyed before a QPointer to them is checked. The last test goes
 * through the Prompter: a ScriptedPrompter records the request and opens nothing, while a
 * DialogPrompter opens a real Message.
 */
#include "DialogPrompter.h"
#include "Message.h"
#include "Message_Escapable.h"
#include "ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QtTest>

namespace {

// Delivers pending deleteLater events first and then the rest of the queue. By the time the caller
// checks, a window closed with WA_DeleteOnClose is gone and its QPointer reads null.
void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The message windows that are open now.
QList<Message *> openMessages()
{
    // Only visible top-level windows count, so a window that is closed but not yet deleted is left
    // out. qobject_cast also matches subclasses, which lets the last test find a Message_Escapable
    // here and then tell the two kinds apart.
    QList<Message *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *message = qobject_cast<Message *>(widget); message && message->isVisible())
            found.append(message);
    return found;
}

} // namespace

class tst_Message : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void oneTextWithoutTitleOrButton();
    void linesWithButton();
    void buttonTextShowsAsTyped();
    void emptyLines();
    void closeControlAndEscape();
    void centredOnScreenOrOverParent();
    void escapableClosesWhenAnotherWindowIsActivated();
    void escapableStaysForClicksInside();
    void throughThePrompter();
};

void tst_Message::cleanup()
{
    // Closing every visible message and flushing the deletes keeps one test's windows out of the
    // next test's openMessages count.
    for (Message *message : openMessages())
        message->close();
    processDeletes();
}

void tst_Message::oneTextWithoutTitleOrButton()
{
    // The text holds markup and an ampersand on purpose: the label must show them as typed, which
    // is why PlainText is expected below.
    QPointer<Message> message = new Message(nullptr, QStringLiteral("Hello <b>there</b> & you"));
    QVERIFY(message->isVisible());
    QVERIFY(!message->isModal());
    QVERIFY(message->windowTitle().isEmpty());
    QCOMPARE(message->button(), nullptr);
    QVERIFY(message->findChildren<QAbstractButton *>().isEmpty());
    QCOMPARE(message->labels().size(), 1);
    QLabel *label = message->labels().constFirst();
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), QStringLiteral("Hello <b>there</b> & you"));
    QVERIFY(label->alignment() & Qt::AlignHCenter);
    // A single text gets vertical margins of 5; each label of the multi-line form below gets 1.
    QCOMPARE(label->contentsMargins(), QMargins(10, 5, 10, 5));
    QVERIFY(!message->windowIcon().isNull());
    QVERIFY(message->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(message->parentWidget(), nullptr);

    // With two strings the title comes first, and there is still no button.
    QPointer<Message> titled = new Message(nullptr, "Title", "text");
    QCOMPARE(titled->windowTitle(), QStringLiteral("Title"));
    QCOMPARE(titled->button(), nullptr);
}

void tst_Message::linesWithButton()
{
    const QStringList lines{"first line", "second, longer line", "third"};
    // Title, lines and button text: there must be one label per line, in the same order.
    QPointer<Message> message = new Message(nullptr, "About", lines, "Close");
    QCOMPARE(message->windowTitle(), QStringLiteral("About"));
    QCOMPARE(message->labels().size(), 3);
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(message->labels().at(i)->text(), lines.at(i));
        QCOMPARE(message->labels().at(i)->contentsMargins(), QMargins(10, 1, 10, 1));
    }
    QVERIFY(message->button());
    QCOMPARE(message->button()->text(), QStringLiteral("Close"));
    // The button spans the bottom edge.
    QVERIFY(message->button()->geometry().bottom() >= message->labels().last()->geometry().bottom());

    QPointer<Message> withoutButton = new Message(nullptr, "About", lines);
    QCOMPARE(withoutButton->button(), nullptr);

    // Pressing the button disposes of the window; nothing else happens.
    QTest::mouseClick(message->button(), Qt::LeftButton);
    // The click only schedules the deletion, so the flush is needed before the pointer can read
    // null; the window without a button must survive the same flush.
    processDeletes();
    QVERIFY(message.isNull());
    QVERIFY(!withoutButton.isNull());
}

void tst_Message::buttonTextShowsAsTyped()
{
    // QAbstractButton treats a single & as a mnemonic marker, so the text is expected to be stored
    // with the ampersand doubled in order to show it literally.
    QPointer<Message> message = new Message(nullptr, QString(), QStringList{"x"}, "Save & Close");
    QCOMPARE(message->button()->text(), QStringLiteral("Save && Close"));
}

void tst_Message::emptyLines()
{
    // An empty list still gives a visible window with its title and button, just no labels.
    QPointer<Message> message = new Message(nullptr, "Empty", QStringList(), "OK");
    QVERIFY(message->isVisible());
    QVERIFY(message->labels().isEmpty());
    QCOMPARE(message->windowTitle(), QStringLiteral("Empty"));
    QVERIFY(message->button());
}

void tst_Message::closeControlAndEscape()
{
    QPointer<Message> message = new Message(nullptr, "text");
    // Key events only reach an exposed window, so the wait comes before the Escape.
    QVERIFY(QTest::qWaitForWindowExposed(message));
    // Escape must not close a plain Message; only the explicit close below disposes of it.
    QTest::keyClick(message, Qt::Key_Escape);
    processDeletes();
    QVERIFY(!message.isNull());
    QVERIFY(message->isVisible());
    message->close();
    processDeletes();
    QVERIFY(message.isNull());
}

void tst_Message::centredOnScreenOrOverParent()
{
    QPointer<Message> onScreen = new Message(nullptr, "centred");
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // A Manhattan distance of up to 4 pixels allows for rounding between the two centres.
    QVERIFY((onScreen->geometry().center() - screenCentre).manhattanLength() <= 4);

    QWidget parent;
    parent.setGeometry(50, 60, 400, 300);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QPointer<Message> over = new Message(&parent, "over the parent");
    // The parent's centre in global coordinates: its origin is mapped out of widget space and its
    // size is added. For example, a client area at (50,60) sized 400x300 has QRect centre
    // (249,209).
    const QPoint parentCentre = QRect(parent.mapToGlobal(QPoint(0, 0)), parent.size()).center();
    QVERIFY((over->geometry().center() - parentCentre).manhattanLength() <= 4);
    // Placed over it and owned by its window, so it stays above it.
    QCOMPARE(over->parentWidget(), &parent);
    QCOMPARE(over->placementParent(), &parent);
}

void tst_Message::escapableClosesWhenAnotherWindowIsActivated()
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // The message is parented to the active window, so activating that window again should dispose
    // of the message.
    QPointer<Message_Escapable> message = new Message_Escapable(&other, "rejected input");
    QVERIFY(QTest::qWaitForWindowActive(message));
    QVERIFY(message->windowTitle().isEmpty());
    QCOMPARE(message->button(), nullptr);

    // QTRY_VERIFY keeps running the event loop while it polls, which delivers the activation
    // change and also runs the deferred delete.
    other.activateWindow();
    QTRY_VERIFY(message.isNull());
}

void tst_Message::escapableStaysForClicksInside()
{
    QPointer<Message_Escapable> message =
        new Message_Escapable(nullptr, "Title", QStringList{"one", "two"}, "OK");
    QVERIFY(QTest::qWaitForWindowActive(message));
    // A click on a label and moving focus to the button both stay inside the window, so neither
    // counts as another window being activated.
    QTest::mouseClick(message->labels().constFirst(), Qt::LeftButton);
    message->button()->setFocus();
    // The short wait lets any activation change arrive before the window is checked.
    QTest::qWait(20);
    processDeletes();
    QVERIFY(!message.isNull());
    QVERIFY(message->isVisible());
    QTest::mouseClick(message->button(), Qt::LeftButton);
    processDeletes();
    QVERIFY(message.isNull());
}

void tst_Message::throughThePrompter()
{
    {
        // While the scripted prompter lives, Prompter::instance() is expected to reach it: the
        // request is recorded and no window opens. The scope ends before the real prompter is
        // made.
        ScriptedPrompter prompter;
        Prompter::MessageWindow window;
        window.text = "scripted";
        window.escapable = true;
        Prompter::instance()->showMessageWindow(window);
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::MessageWindow), 1);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::MessageWindow).text, QStringLiteral("scripted"));
        QVERIFY(prompter.last(ScriptedPrompter::Kind::MessageWindow).escapable);
        QVERIFY(openMessages().isEmpty());
    }
    // The DialogPrompter is called directly. With singleText false and a button text, it must open
    // a plain Message, not the escapable kind, with one label per line.
    DialogPrompter real;
    Prompter::MessageWindow window;
    window.title = "About";
    window.lines = QStringList{"a", "b"};
    window.singleText = false;
    window.buttonText = "OK";
    real.showMessageWindow(window);
    const QList<Message *> open = openMessages();
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.constFirst()->labels().size(), 2);
    QVERIFY(!qobject_cast<Message_Escapable *>(open.constFirst()));
}

QTEST_MAIN(tst_Message)
#include "tst_Message.moc"
