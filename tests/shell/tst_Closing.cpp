// Keep on top, closing and the start-time clean-up of the main window.

#include "BrindlowFixture.h"

#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QRadioButton>
#include <QSplitter>
#include <QThread>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

using Settings = QMap<QString, QString>;

namespace {

// Counts the completed writes of one file name in a folder: a file replaced
// by renaming a new one over it, or written and closed in place. The kernel
// queues the events, so the count is exact once the writes have returned.
class WriteCounter
{
public:
    WriteCounter(const QString &folder, const QString &name) : m_name(name.toUtf8())
    {
#ifdef Q_OS_LINUX
        m_fd = inotify_init1(IN_NONBLOCK);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
#else
        Q_UNUSED(folder);
#endif
    }
    ~WriteCounter()
    {
#ifdef Q_OS_LINUX
        if (m_fd >= 0)
            close(m_fd);
#endif
    }
    WriteCounter(const WriteCounter &) = delete;
    WriteCounter &operator=(const WriteCounter &) = delete;

    bool isValid() const { return m_fd >= 0; }

    int count()
    {
#ifdef Q_OS_LINUX
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && m_name == event->name) {
                    // A writer that holds its temporary file open (locked) until
                    // after the rename closes it under the new name: that close
                    // ends the same write, not a second one.
                    const bool closeOfRenamed = (event->mask & IN_CLOSE_WRITE) && m_lastWasMove;
                    if (!closeOfRenamed)
                        ++m_count;
                    m_lastWasMove = event->mask & IN_MOVED_TO;
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
#endif
        return m_count;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_count = 0;
    bool m_lastWasMove = false;
};

// A window of the program other than the main window; records whether its
// own close handler ran.
class OtherWindow final : public QWidget
{
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

bool hasOnTopFlag(const Brindlow &w)
{
    const bool widgetFlag = w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool nativeFlag = w.windowHandle() && w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    return widgetFlag && nativeFlag;
}

bool hasNoOnTopFlag(const Brindlow &w)
{
    return !w.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
           && !(w.windowHandle() && w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace

class tst_Closing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void closingWritesSettingsOnce();
    void closingKeepsNameWithoutTemplate();
    void closingDrainsSaveQueue();
    void closingWithAFailedSaveAsksFirst();
    void closingAfterAFailureMendedAsksNothing();
    void processEndsWithoutClosingOtherWindows();
    void onTopAfterStartEditAndActivation();
    void onTopToggleKeepsWindowShown();
    void onTopOffStaysOff();
    void windowsThatStepInFront_data();
    void windowsThatStepInFront();
    void deletedNodesFileAtStart_data();
    void deletedNodesFileAtStart();

private:
    BrindlowFixture &f() { return *m_fixture; }
    std::unique_ptr<Brindlow> startWithTemplate(const Settings &more = {});

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_Closing::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
}

void tst_Closing::cleanup()
{
    TemplateSaveQueue::instance().waitUntilIdle();
    TemplateSaveQueue::instance().setWriter({});
    m_fixture.reset();
}

std::unique_ptr<Brindlow> tst_Closing::startWithTemplate(const Settings &more)
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("first"), QStringLiteral("second")});
    f().writeTemplate(QStringLiteral("u"), {QStringLiteral("in u")});
    return f().startOn(QStringLiteral("t"), more);
}

void tst_Closing::closingWritesSettingsOnce()
{
    std::unique_ptr<Brindlow> w = startWithTemplate({{"app.x", "30"}, {"app.y", "20"},
                                                     {"app.width", "700"}, {"app.height", "450"},
                                                     {"settings.x", "12"}, {"settings.y", "34"},
                                                     {"singleclick", "false"}, {"doubleclick", "true"},
                                                     {"wantsenter", "true"}});
    QVERIFY(w);
    WriteCounter writes(f().productPath("Data"), "Settings.txt");
    QVERIFY(writes.isValid());
    // Choices made during the run, read from the controls at closing.
    w->radiobuttonWantsSingleClick()->click();
    w->checkboxWantsBrowserOnEnter()->click();
    w->templatesList()->selectName("u");
    w->splitPaneTemplate()->setSizes({210, w->splitPaneTemplate()->width() - 215});
    const QList<int> commentSizes = w->splitPaneComment()->sizes();
    const QRect bounds(w->pos(), w->size());
    QCOMPARE(writes.count(), 0);

    QVERIFY(w->close());
    QCOMPARE(writes.count(), 1);
    const QStringList lines = f().settingsLines();
    QCOMPARE(lines.value(0), QStringLiteral("#### DO NOT EDIT THIS FILE ####"));
    const QStringList expected{
        "app.x=" + QString::number(bounds.x()),
        "app.y=" + QString::number(bounds.y()),
        "app.width=" + QString::number(bounds.width()),
        "app.height=" + QString::number(bounds.height()),
        "divider.comment=" + QString::number(commentSizes.value(0)),
        "divider.templates=210",
        // No settings dialog was built, so its stored place stands.
        "settings.x=12",
        "settings.y=34",
        "singleclick=true",
        "doubleclick=false",
        "wantsenter=false",
        "template.name=u",
        // Sorted display is off at every start and goes out as it is.
        "wantssort=false",
    };
    for (const QString &line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line));
    QCOMPARE(bounds, QRect(30, 20, 700, 450));

    // Asked to close again (the platform's close after the program's), the
    // window writes nothing more.
    QCloseEvent again;
    QApplication::sendEvent(w.get(), &again);
    w.reset();
    QCOMPARE(writes.count(), 1);
}

void tst_Closing::closingKeepsNameWithoutTemplate()
{
    // Two Templates and a last name that names neither: nothing is loaded.
    std::unique_ptr<Brindlow> w = startWithTemplate({{"template.name", "gone"}});
    QVERIFY(w);
    QCOMPARE(w->templatesList()->getSelectedName(), std::nullopt);
    QVERIFY(w->close());
    QVERIFY(f().settingsLines().contains("template.name=gone"));
}

void tst_Closing::closingDrainsSaveQueue()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    // A slow disk: the save is still on its way when the window closes.
    TemplateSaveQueue::instance().setWriter([](const QString &path, const QStringList &lines) {
        QThread::msleep(300);
        return TemplateSaveQueue::writeTemplate(path, lines);
    });
    f().topNode(*w, 0)->setText(QStringLiteral("changed"));
    w->templateView()->saveTreeUsingWorker();
    QVERIFY(!TemplateSaveQueue::instance().isIdle());

    QVERIFY(w->close());
    QVERIFY(TemplateSaveQueue::instance().isIdle());
    QCOMPARE(f().templateBytes("t"), QByteArray("changed\n\nsecond\n"));
}

void tst_Closing::closingWithAFailedSaveAsksFirst()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    const QString file = f().templatesFolder() + QStringLiteral("/t.txt");
    WriteCounter writes(f().productPath("Data"), "Settings.txt");
    QVERIFY(writes.isValid());
    // A full disk: every save of the tree fails.
    bool fail = true;
    TemplateSaveQueue::instance().setWriter([&fail](const QString &path, const QStringList &lines) {
        return !fail && TemplateSaveQueue::writeTemplate(path, lines);
    });
    f().topNode(*w, 0)->setText(QStringLiteral("changed"));
    w->templateView()->saveTreeUsingWorker();

    // The user keeps the window, and with it the edit.
    f().prompter().queueYesNo(false);
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(f().prompter().count(ScriptedPrompter::Kind::YesNo), 1);
    const QString question = f().prompter().last(ScriptedPrompter::Kind::YesNo).text;
    QVERIFY2(question.startsWith(QStringLiteral("Can't save: ") + file), qPrintable(question));
    QCOMPARE(writes.count(), 0);
    QCOMPARE(f().topNode(*w, 0)->getText(), QStringLiteral("changed"));

    // Yes: the window closes as always, the file as it was.
    f().prompter().queueYesNo(true);
    QVERIFY(w->close());
    QCOMPARE(f().prompter().count(ScriptedPrompter::Kind::YesNo), 2);
    QCOMPARE(writes.count(), 1);
    QCOMPARE(f().templateBytes("t"), QByteArray("first\nsecond\n"));
}

void tst_Closing::closingAfterAFailureMendedAsksNothing()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    bool fail = true;
    TemplateSaveQueue::instance().setWriter([&fail](const QString &path, const QStringList &lines) {
        return !fail && TemplateSaveQueue::writeTemplate(path, lines);
    });
    f().topNode(*w, 0)->setText(QStringLiteral("changed"));
    w->templateView()->saveTreeUsingWorker();
    TemplateSaveQueue::instance().waitUntilIdle();
    // Space again: the next save writes the edit.
    fail = false;
    w->templateView()->saveTreeUsingWorker();
    QVERIFY(w->close());
    QCOMPARE(f().prompter().count(ScriptedPrompter::Kind::YesNo), 0);
    QCOMPARE(f().templateBytes("t"), QByteArray("changed\n\nsecond\n"));
}

void tst_Closing::processEndsWithoutClosingOtherWindows()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("first")});
    OtherWindow other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    std::unique_ptr<Brindlow> holder;
    QCOMPARE(BrindlowFixture::runUntilClosed(holder), 0);
    QVERIFY(holder);
    QCOMPARE(other.closes, 0);
    QVERIFY(other.isVisible());
    QVERIFY(!f().settingsLines().isEmpty());
}

void tst_Closing::onTopAfterStartEditAndActivation()
{
    std::unique_ptr<Brindlow> w = startWithTemplate({{"brindlowontop", "true"}});
    QVERIFY(w);
    auto *toggle = w->findChild<QToolButton *>("toggle_WantsOnTop");
    QVERIFY(hasOnTopFlag(*w));
    QVERIFY(toggle->isChecked());
    QVERIFY(w->temporaryWantsOnTop());

    // Edit Template steps back for the editor window.
    w->command("action_EditTemplate")->trigger();
    QVERIFY(hasNoOnTopFlag(*w));
    QVERIFY(!toggle->isChecked());
    QVERIFY(w->temporaryWantsOnTop());
    QVERIFY(w->isVisible());

    // Another window comes in front; then the main window is active again.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(hasNoOnTopFlag(*w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTRY_VERIFY(hasOnTopFlag(*w));
    QVERIFY(toggle->isChecked());
}

void tst_Closing::onTopToggleKeepsWindowShown()
{
    std::unique_ptr<Brindlow> w = startWithTemplate({{"brindlowontop", "false"}});
    QVERIFY(w);
    QVERIFY(hasNoOnTopFlag(*w));
    auto *toggle = w->findChild<QToolButton *>("toggle_WantsOnTop");
    const WId native = w->winId();
    QSignalSpy hidden(w->windowHandle(), &QWindow::visibleChanged);

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(hasOnTopFlag(*w));
    QVERIFY(toggle->isChecked());
    QVERIFY(w->temporaryWantsOnTop());
    QCOMPARE(Prefs::get("brindlowontop"), std::optional<QString>("true"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(hasNoOnTopFlag(*w));
    QVERIFY(!w->temporaryWantsOnTop());
    // Changed in place: never hidden, the same native window.
    QVERIFY(w->isVisible());
    QCOMPARE(hidden.size(), 0);
    QCOMPARE(w->winId(), native);
}

void tst_Closing::onTopOffStaysOff()
{
    std::unique_ptr<Brindlow> w = startWithTemplate({{"brindlowontop", "false"}});
    QVERIFY(w);
    w->temporarilySetOnTopOff();
    QVERIFY(hasNoOnTopFlag(*w));
    w->setBrindlowBackOnTop();
    QVERIFY(hasNoOnTopFlag(*w));
    QVERIFY(!w->findChild<QToolButton *>("toggle_WantsOnTop")->isChecked());
}

void tst_Closing::windowsThatStepInFront_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("stepsBack");
    QTest::newRow("Password") << "action_Password" << true;
    QTest::newRow("Help Videos") << "action_Help" << true;
    QTest::newRow("Edit Template") << "action_EditTemplate" << true;
    // Message boxes do not change it.
    QTest::newRow("Delete Template, answered No") << "action_DeleteTemplate" << false;
    QTest::newRow("a node command's message") << "action_AddChild" << false;
}

void tst_Closing::windowsThatStepInFront()
{
    QFETCH(QString, field);
    QFETCH(bool, stepsBack);
    std::unique_ptr<Brindlow> w = startWithTemplate({{"brindlowontop", "true"}});
    QVERIFY(w);
    w->command(field)->trigger();
    QCOMPARE(hasNoOnTopFlag(*w), stepsBack);
    QCOMPARE(hasOnTopFlag(*w), !stepsBack);
}

void tst_Closing::deletedNodesFileAtStart_data()
{
    QTest::addColumn<QString>("keep"); // "<missing>": no such key
    QTest::addColumn<bool>("kept");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("TRUE") << "TRUE" << false;
    QTest::newRow("missing") << "<missing>" << false;
}

void tst_Closing::deletedNodesFileAtStart()
{
    QFETCH(QString, keep);
    QFETCH(bool, kept);
    QVERIFY(f().home().writeFile("Brindlow/Data/DeletedNodes.txt", "--\nold\n"));
    std::unique_ptr<Brindlow> w = keep == QLatin1String("<missing>")
                                      ? f().startWith({}, {"keepdeletednodes"})
                                      : f().startWith({{"keepdeletednodes", keep}});
    QVERIFY(w);
    QCOMPARE(QFileInfo::exists(f().productPath("Data/DeletedNodes.txt")), kept);
}

QTEST_MAIN(tst_Closing)
#include "tst_Closing.moc"
