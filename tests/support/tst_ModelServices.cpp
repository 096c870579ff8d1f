/*
 * Checks that ModelServices::install routes the model-side hooks for logging, texts and settings
 * to the real log file, translation labels and preferences, and that uninstall puts the defaults
 * back. Each test gets a fresh ServicesFixture home built with model defaults and drops it in
 * cleanup.
 */
#include "LabelHandler.h"
#include "Loc.h"
#include "ModelHooks.h"
#include "ModelServices.h"
#include "Prefs.h"
#include "ServicesFixture.h"

#include <QtTest>

#include <memory>

class tst_ModelServices : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>(ServicesFixture::Hooks::ModelDefaults);
        QVERIFY(m_home->isValid());
    }
    void cleanup()
    {
        m_home.reset();
    }

    void hooksReachTheRealServices();
    void uninstallPutsDefaultsBack();

private:
    std::unique_ptr<ServicesFixture> m_home;
};

void tst_ModelServices::hooksReachTheRealServices()
{
    ModelServices::install();
    ModelHooks::log(QStringLiteral("from the model"));
    // The log line starts with a date prefix, so only its tail is compared.
    QVERIFY(m_home->readFile(QStringLiteral("Brindlow/Data/Log.txt")).endsWith(": from the model\n"));

    QCOMPARE(ModelHooks::text(QStringLiteral("C")), QStringLiteral("Can't save"));
    QCOMPARE(ModelHooks::text(QStringLiteral("av")), QStringLiteral("Select a Template first"));
    QVERIFY(m_home->writeFile(QStringLiteral("Brindlow/Data/Translations.txt"), "C=Kann nicht speichern\n"));
    // The reset makes the newly written Translations.txt take effect in the lookup below.
    LabelHandler::reset();
    QCOMPARE(ModelHooks::text(QStringLiteral("C")), QStringLiteral("Kann nicht speichern"));

    Prefs::setMap(QMap<QString, QString>{{"exactmatch", "true"}, {"wantssort", "True"}});
    QCOMPARE(ModelHooks::setting(QStringLiteral("exactmatch")), QStringLiteral("true"));
    QVERIFY(ModelHooks::isSettingOn(QStringLiteral("exactmatch")));
    // Only the exact text "true" counts as on: "True" is stored but reads as off.
    QVERIFY(!ModelHooks::isSettingOn(QStringLiteral("wantssort")));
    QCOMPARE(ModelHooks::setting(QStringLiteral("missing")), QString());
}

void tst_ModelServices::uninstallPutsDefaultsBack()
{
    ModelServices::install();
    Prefs::setMap(QMap<QString, QString>{{"exactmatch", "true"}});
    ModelServices::uninstall();
    // After uninstall, the hook no longer sees the stored preferences and gives an empty string.
    QCOMPARE(ModelHooks::setting(QStringLiteral("exactmatch")), QString());
}

QTEST_GUILESS_MAIN(tst_ModelServices)
#include "tst_ModelServices.moc"
