// Pictures of the satellite windows for a person to look at. Skipped unless
// BRINDLOW_SHOTS names a folder; run by hand on a real display, e.g.
//   BRINDLOW_SHOTS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a build/tst_SatelliteShots
#include "AboutBrindlow.h"
#include "AboutLocations.h"
#include "PasswordGenerator.h"
#include "SatellitesFixture.h"

#include "Message.h"
#include "Prompter.h"
#include "Template.h"
#include "TextField_Limited.h"
#include "ThinScrollPane.h"

#include <QCheckBox>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QTimer>

namespace {

// The folder comes from BRINDLOW_SHOTS; an unset or empty variable gives an empty string, which
// makes init skip every test.
QString shotsFolder()
{
    return qEnvironmentVariable("BRINDLOW_SHOTS");
}

// Grabs the widget as currently painted and writes it as name.png in the shots folder; a failed
// write returns false, which callers turn into a failed check.
bool save(QWidget *widget, const QString &name)
{
    return widget->grab().save(QDir(shotsFolder()).filePath(name + QStringLiteral(".png")));
}

} // namespace

class tst_SatelliteShots : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void passwordGenerator();
    void locationsWindow();
    void aboutAndRuntimeBoxes();
};

// Runs before each test slot: skips when no folder is named, otherwise creates the folder and any
// missing parents.
void tst_SatelliteShots::init()
{
    if (shotsFolder().isEmpty())
        QSKIP("set BRINDLOW_SHOTS to a folder to take pictures");
    QDir().mkpath(shotsFolder());
}

void tst_SatelliteShots::passwordGenerator()
{
    SatellitesFixture world;
    Prompter::setInstance(nullptr); // the real windows
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));
    PasswordGenerator generator(world.view(), {});
    generator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&generator));
    generator.generatePassword();
    // Waiting lets the event loop run so the generated result is painted before the grab.
    QTest::qWait(200);
    QVERIFY(save(&generator, "password-generator"));
    generator.checkboxSpecial()->setChecked(true);
    generator.textfieldSpecial()->setText("   ");
    world.view()->getScrollPane()->show();
    generator.generatePassword();
    QTest::qWait(200);
    // Every visible or hidden top-level Message is saved under the same name, so a later one
    // overwrites an earlier; with none the test still passes.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *message = qobject_cast<Message *>(top))
            QVERIFY(save(message, "password-message"));
}

void tst_SatelliteShots::locationsWindow()
{
    SatellitesFixture world;
    Prompter::setInstance(nullptr);
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));
    bool saved = false;
    // The timer is queued before the blocking call, so it fires inside that window's own event
    // loop, saves the active modal widget and closes it to let the call return.
    QTimer::singleShot(300, qApp, [&saved]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            saved = save(modal, "locations");
            modal->close();
        }
    });
    AboutLocations(world.view(), nullptr).showAboutMessage();
    QVERIFY(saved);
}

void tst_SatelliteShots::aboutAndRuntimeBoxes()
{
    SatellitesFixture world;
    Prompter::setInstance(nullptr);
    AboutBrindlow::showAboutMessage(nullptr);
    QTest::qWait(300);
    // Each visible Message adds one when saved, so the comparison below demands exactly one
    // picture.
    int found = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *message = qobject_cast<Message *>(top); message && message->isVisible())
            found += save(message, "about");
    QCOMPARE(found, 1);
    bool saved = false;
    QTimer::singleShot(300, qApp, [&saved]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            saved = save(modal, "runtime");
            modal->close();
        }
    });
    AboutBrindlow::showAboutRuntimeMessage(nullptr);
    QVERIFY(saved);
}

QTEST_MAIN(tst_SatelliteShots)
#include "tst_SatelliteShots.moc"
