// The translations file, the file locations, the about boxes and the
// information windows stepping back from on top, reached from the main
// window's own commands, on real files in a temporary home.

#include "BrindlowFixture.h"

#include "AboutBrindlow.h"
#include "DialogPrompter.h"
#include "LabelHandler.h"
#include "ListLoaderUTF8.h"
#include "Message.h"
#include "TextArea_Hilighted.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <optional>

using Kind = ScriptedPrompter::Kind;

namespace {

// Returns true only when neither the widget's flags nor its native window's flags carry
// `WindowStaysOnTopHint`. A widget without a native window has a null handle, which counts as no
// flag there.
bool hasNoOnTopFlag(const Brindlow &w)
{
    return !w.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
           && !(w.windowHandle() && w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// The locations window as the user meets it: while the modal box is up, its
// text is read and one line is clicked with the mouse. Everything else goes
// to the fixture's scripted prompter.
class LocationsPrompter final : public Prompter
{
public:
    // Construction installs this object as the prompter and destruction puts the scripted one
    // back. So every prompt during its lifetime passes through here, and the script must outlive
    // it.
    LocationsPrompter(ScriptedPrompter &script, QString lineToClick)
        : m_script(script), m_lineToClick(std::move(lineToClick))
    {
        Prompter::setInstance(this);
    }
    ~LocationsPrompter() override { Prompter::setInstance(&m_script); }

    // These record what the last `showWidget` call received, for the test to compare afterwards.
    QString shownText;
    QString title;
    QWidget *parent = nullptr;
    bool clicked = false;

    // Contents other than a `TextArea_Hilighted` are recorded by owner and title only. An area is
    // put in a shown, non-modal box. Once the box is exposed, the first line starting with
    // `m_lineToClick` gets one left click. If no line matches or the box never appears, `clicked`
    // stays false.
    void showWidget(QWidget *owner, const QString &boxTitle, QWidget *content) override
    {
        parent = owner;
        title = boxTitle;
        auto *area = qobject_cast<TextArea_Hilighted *>(content);
        if (!area)
            return;
        shownText = area->toPlainText();
        QDialog box(owner);
        auto *layout = new QVBoxLayout(&box);
        layout->addWidget(area);
        box.show();
        if (QTest::qWaitForWindowExposed(&box)) {
            for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
                if (!block.text().startsWith(m_lineToClick))
                    continue;
                QTextCursor cursor(block);
                // The click lands three characters into the line, at the centre of that caret
                // position's rectangle.
                cursor.setPosition(block.position() + 3);
                const QPoint at = area->cursorRect(cursor).center();
                QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, at);
                clicked = true;
                break;
            }
        }
        // The caller owns the area; the box must not take it along.
        layout->removeWidget(area);
        area->setParent(nullptr);
    }

    // Every other prompt is forwarded to the script, so its queued answers and request counts keep
    // working while this prompter is installed.
    void showInformation(QWidget *p, const QString &text, const QString &t) override
    {
        m_script.showInformation(p, text, t);
    }
    bool askYesNo(QWidget *p, const QString &t, const QString &text) override
    {
        return m_script.askYesNo(p, t, text);
    }
    std::optional<QString> askText(Dialogs &dialog, QWidget *p, const QString &t) override
    {
        return m_script.askText(dialog, p, t);
    }
    std::optional<QString> askLine(QWidget *p, const QString &t, const QStringList &lines,
                                   const QString &initial) override
    {
        return m_script.askLine(p, t, lines, initial);
    }
    std::optional<QString> chooseFolder(QWidget *p, const QString &start, const QString &button) override
    {
        return m_script.chooseFolder(p, start, button);
    }
    void showMessageWindow(const MessageWindow &window) override { m_script.showMessageWindow(window); }

private:
    ScriptedPrompter &m_script;
    QString m_lineToClick;
};

} // namespace

// Each case builds its own `BrindlowFixture` in `init` and drops it in `cleanup`, so every case
// starts from a fresh home.
class tst_InformationCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void translationsFromCommands();
    void locationsFromMenu();
    void aboutBoxFromMenu();
    void aboutBoxCloses_data();
    void aboutBoxCloses();
    void runtimeBoxFromMenu();
    void informationWindowsStepBackFromOnTop_data();
    void informationWindowsStepBackFromOnTop();

private:
    BrindlowFixture &f() { return *m_fixture; }
    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_InformationCommands::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    // The clipboard is shared by the process, so it is cleared to keep one case's copy from
    // showing up in another.
    QGuiApplication::clipboard()->clear();
}

void tst_InformationCommands::cleanup()
{
    // Pending saves are finished first, so no queued save still runs when the fixture is
    // destroyed.
    BrindlowFixture::finishSaves();
    m_fixture.reset();
}

void tst_InformationCommands::translationsFromCommands()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    const QString file = f().productPath("Data/Translations.txt");
    QVERIFY(!QFileInfo::exists(file));

    w->command("action_CreateTranslationsFile")->trigger();
    // A failed load yields an empty list, which makes the comparisons below fail instead of
    // dereferencing an empty optional.
    const QStringList lines = ListLoaderUTF8().load(file).value_or(QStringList());
    QCOMPARE(lines.value(0), QStringLiteral("#### YOU MUST RESTART BRINDLOW AFTER EDITING THIS FILE ####"));
    QCOMPARE(lines.mid(1), LabelHandler::getListFromResources().value_or(QStringList()));
    QVERIFY(lines.contains(QStringLiteral("dw=Archive Template")));

    // An edit is replaced by the next Create; the texts in use stay as they were.
    QVERIFY(f().home().writeFile("Brindlow/Data/Translations.txt", "header\ndw=Put away\n"));
    w->command("action_CreateTranslationsFile")->trigger();
    QVERIFY(ListLoaderUTF8().load(file).value_or(QStringList()).contains(QStringLiteral("dw=Archive Template")));
    // The running window keeps the label it started with. New texts would need a restart, as the
    // file's first line says.
    QCOMPARE(w->command("action_ArchiveTemplate")->text(), QStringLiteral("Archive Template"));

    w->command("action_DeleteTranslationsFile")->trigger();
    QVERIFY(!QFileInfo::exists(file));
    w->command("action_DeleteTranslationsFile")->trigger(); // nothing there: nothing happens
    QVERIFY(!QFileInfo::exists(file));
    // Neither Create nor either Delete asked or told anything.
    QVERIFY(f().prompter().requests().isEmpty());
}

void tst_InformationCommands::locationsFromMenu()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    // From here on every prompt goes through this prompter. When the locations box is shown, it
    // clicks the line starting with "Template File: ".
    LocationsPrompter prompter(f().prompter(), QStringLiteral("Template File: "));
    QVERIFY(f().runFromMenu(*w, "button_HelpMenu", "popupMenu_Help", "File Locations"));

    QCOMPARE(prompter.title, QStringLiteral("File and Folder Locations (click to access)"));
    QCOMPARE(prompter.parent, f().asWidget(*w));
    const QStringList lines = prompter.shownText.split(QLatin1Char('\n'));
    // Splitting a text that ends in a line break leaves an empty last part, so 17 lines give 18
    // parts.
    QCOMPARE(lines.size(), 18); // 17 lines, each followed by a line break
    QCOMPARE(lines.value(1), QStringLiteral("Templates Folder: ") + f().templatesFolder());
    QCOMPARE(lines.value(4), QStringLiteral("Template File: ") + f().templateFile("Notes"));
    QCOMPARE(lines.value(7), QStringLiteral("Translations File: none"));
    // The click on the Template's line opened its file, nothing else.
    QVERIFY(prompter.clicked);
    // The opener received exactly one URL: the Template file of the clicked line.
    QCOMPARE(f().opener().urls(), QList<QUrl>{QUrl::fromLocalFile(f().templateFile("Notes"))});
}

void tst_InformationCommands::aboutBoxFromMenu()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    QVERIFY(f().runFromMenu(*w, "button_HelpMenu", "popupMenu_Help", "About Brindlow"));
    // Running the item twice must record two message windows, proving each click makes a new one.
    QVERIFY(f().runFromMenu(*w, "button_HelpMenu", "popupMenu_Help", "About Brindlow"));
    // A new non-modal window per click: no title, no button, the five lines.
    QCOMPARE(f().prompter().count(Kind::MessageWindow), 2);
    const ScriptedPrompter::Request about = f().prompter().last(Kind::MessageWindow);
    QCOMPARE(about.lines, AboutBrindlow::getArray());
    QCOMPARE(about.lines.size(), 5);
    QCOMPARE(about.lines.value(0), QStringLiteral("Brindlow"));
    QCOMPARE(about.title, QString());
    QCOMPARE(about.buttonText, QString());
    QCOMPARE(about.parent.data(), f().asWidget(*w));
}

void tst_InformationCommands::aboutBoxCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("main window closed") << "close";
    QTest::newRow("main window gone") << "delete";
}

// The real about box: Escape closes it, and it goes with the main window,
// freed, never left over.
void tst_InformationCommands::aboutBoxCloses()
{
    QFETCH(QString, how);
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    // The real prompter is installed only for the trigger, so an actual about box is built. The
    // scripted one comes back at once; since the box is non-modal, the trigger has already
    // returned.
    DialogPrompter real;
    Prompter::setInstance(&real);
    w->command("action_AboutBrindlow")->trigger();
    Prompter::setInstance(&f().prompter());
    QPointer<Message> box;
    // The about box is found as a `Message` whose first label shows the first about line. If
    // several match, the last one found is kept.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *message = qobject_cast<Message *>(window);
        if (message && !message->labels().isEmpty()
            && message->labels().constFirst()->text() == AboutBrindlow::getArray().constFirst())
            box = message;
    }
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box.data()));
    if (how == "escape") {
        QTest::keyClick(box.data(), Qt::Key_Escape);
        // `QTRY_VERIFY` processes events while polling, so a box freed on a later event still
        // passes.
        QTRY_VERIFY(box.isNull());
        QVERIFY(w->isVisible());
    } else if (how == "close") {
        QVERIFY(w->close());
        QTRY_VERIFY(box.isNull());
    } else {
        w.reset();
        // No events are processed here: the box must already be gone when the window's destructor
        // returns.
        QVERIFY(box.isNull());
    }
}

void tst_InformationCommands::runtimeBoxFromMenu()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    QVERIFY(f().runFromMenu(*w, "button_HelpMenu", "popupMenu_Help", "Qt Version"));
    QCOMPARE(f().prompter().requests().size(), 1);
    const ScriptedPrompter::Request box = f().prompter().last(Kind::Information);
    // The text shows the Qt version the program runs with, taken from `qVersion()`.
    QCOMPARE(box.text, QStringLiteral("Qt Version: ") + QLatin1String(qVersion()));
    QCOMPARE(box.parent.data(), f().asWidget(*w));
}

void tst_InformationCommands::informationWindowsStepBackFromOnTop_data()
{
    QTest::addColumn<QString>("field");
    // Each row names the object name of the command to trigger.
    QTest::newRow("About") << "action_AboutBrindlow";
    QTest::newRow("Locations") << "action_AboutLocations";
    QTest::newRow("Qt Version") << "action_AboutRuntime";
    QTest::newRow("Password") << "action_Password";
}

void tst_InformationCommands::informationWindowsStepBackFromOnTop()
{
    QFETCH(QString, field);
    // The `brindlowontop` setting makes the window start with the on-top flag, which is checked
    // first.
    std::unique_ptr<Brindlow> w = f().startWithNotes({{QStringLiteral("brindlowontop"), QStringLiteral("true")}});
    QVERIFY(w);
    QVERIFY(!hasNoOnTopFlag(*w));
    w->command(field)->trigger();
    // The command removes the flag from both the widget and its native window. The stored wish to
    // be on top stays true.
    QVERIFY(hasNoOnTopFlag(*w));
    QVERIFY(w->temporaryWantsOnTop()); // the user's choice stays
}

QTEST_MAIN(tst_InformationCommands)
#include "tst_InformationCommands.moc"
