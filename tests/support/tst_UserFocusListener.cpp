// The listener of the user's own moves into a widget: a focus change the
// user made, or a left click into a widget that has the focus already; never
// a window activation, a closed pop-up or the program's own setFocus.

#include "UserFocusListener.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class tst_UserFocusListener : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void focusInByReason_data();
    void focusInByReason();
    void clickIntoView_data();
    void clickIntoView();
    void activationOfTheWindowIsNotTold();

private:
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_field = nullptr;
    QListWidget *m_list = nullptr;
    UserFocusListener *m_listener = nullptr;
};

void tst_UserFocusListener::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_field = new QLineEdit;
    m_list = new QListWidget;
    m_list->addItems({QStringLiteral("one"), QStringLiteral("two")});
    layout->addWidget(m_field);
    layout->addWidget(m_list);
    m_listener = new UserFocusListener;
    m_listener->install(m_list);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_field->setFocus();
}

void tst_UserFocusListener::cleanup()
{
    m_window.reset();
}

void tst_UserFocusListener::focusInByReason_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("told");
    QTest::newRow("mouse") << Qt::MouseFocusReason << true;
    QTest::newRow("Tab") << Qt::TabFocusReason << true;
    QTest::newRow("Backtab") << Qt::BacktabFocusReason << true;
    QTest::newRow("shortcut") << Qt::ShortcutFocusReason << true;
    QTest::newRow("window activation") << Qt::ActiveWindowFocusReason << false;
    QTest::newRow("pop-up closed") << Qt::PopupFocusReason << false;
    QTest::newRow("program") << Qt::OtherFocusReason << false;
    QTest::newRow("menu bar") << Qt::MenuBarFocusReason << false;
}

void tst_UserFocusListener::focusInByReason()
{
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, told);
    QSignalSpy entered(m_listener, &UserFocusListener::userEntered);
    m_list->setFocus(reason);
    QCOMPARE(QApplication::focusWidget(), m_list);
    QCOMPARE(entered.count(), told ? 1 : 0);
    if (told)
        QCOMPARE(entered.at(0).at(0).value<QWidget *>(), m_list);
}

void tst_UserFocusListener::clickIntoView_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("boxOpened");
    QTest::addColumn<int>("told");
    QTest::newRow("focused, left") << true << Qt::LeftButton << false << 1;
    QTest::newRow("focused, right") << true << Qt::RightButton << false << 0;
    QTest::newRow("not focused, left") << false << Qt::LeftButton << false << 1;
    QTest::newRow("not focused, right") << false << Qt::RightButton << false << 1;
    QTest::newRow("not focused, a box opened when told") << false << Qt::LeftButton << true << 1;
    QTest::newRow("not focused, a real message box took the activation when told")
        << false << Qt::LeftButton << true << 1;
}

// A click into the view that holds the focus is no focus change, but it is
// the user's move into the view all the same. A click that moves the focus
// is one move: told once, not for its focus and again for its press (an
// editor finished twice would say a failure twice).
void tst_UserFocusListener::clickIntoView()
{
    QFETCH(bool, focused);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, boxOpened);
    QFETCH(int, told);
    // A message box runs an event loop of its own while the click waits; a
    // real one takes the activation, and with it the focus, until it closes.
    const bool realBox = QByteArray(QTest::currentDataTag()).contains("real");
    bool boxWasActive = false;
    if (boxOpened && realBox) {
        connect(m_listener, &UserFocusListener::userEntered, this, [this, &boxWasActive] {
            QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Can't save"), QMessageBox::Ok,
                            m_window.get());
            QTimer closer;
            closer.setInterval(5);
            connect(&closer, &QTimer::timeout, &box, [&box, &boxWasActive] {
                if (!box.isVisible())
                    return;
                if (QApplication::activeWindow() != &box) {
                    box.activateWindow();
                    return;
                }
                boxWasActive = true;
                QTest::keyClick(&box, Qt::Key_Return);
            });
            closer.start();
            box.exec();
            QApplication::setActiveWindow(m_window.get());
        }, Qt::SingleShotConnection);
    } else if (boxOpened) {
        connect(m_listener, &UserFocusListener::userEntered, this, [] {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }, Qt::SingleShotConnection);
    }
    if (focused)
        m_list->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused ? static_cast<QWidget *>(m_list) : m_field);
    QSignalSpy entered(m_listener, &UserFocusListener::userEntered);
    const QPoint onTwo = m_list->visualItemRect(m_list->item(1)).center();
    QTest::mouseClick(m_list->viewport(), button, {}, onTwo);
    if (realBox) {
        QVERIFY(boxWasActive);
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    }
    QCOMPARE(QApplication::focusWidget(), m_list);
    QCOMPARE(entered.count(), told);
    if (told)
        QCOMPARE(entered.at(0).at(0).value<QWidget *>(), m_list);
    // The next click into the focused view is a move of its own.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, onTwo);
    QCOMPARE(entered.count(), told + 1);
}

void tst_UserFocusListener::activationOfTheWindowIsNotTold()
{
    m_list->setFocus(Qt::OtherFocusReason);
    QSignalSpy entered(m_listener, &UserFocusListener::userEntered);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(!m_window->isActiveWindow());
    QApplication::setActiveWindow(m_window.get());
    QTRY_COMPARE(QApplication::focusWidget(), m_list);
    QCOMPARE(entered.count(), 0);
}

QTEST_MAIN(tst_UserFocusListener)
#include "tst_UserFocusListener.moc"
