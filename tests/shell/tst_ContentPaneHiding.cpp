#include "BrindlowFixture.h"

#include "Comment.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "ThinScrollPane.h"

#include <QCheckBox>
#include <QDir>
#include <QSplitter>
#include <QtTest>

#include <memory>

namespace {

// The content pane's room below the divider, as the split pane gives it.
int paneRoom(Brindlow &w)
{
    QSplitter *split = w.splitPaneComment();
    return split->height() - split->sizes().value(0) - split->handleWidth();
}

// Room for one line of text at least: what the user needs to see the pane.
bool paneShowsText(Brindlow &w)
{
    return w.scrollPaneComment()->isVisible()
           && w.scrollPaneComment()->height() > w.comment()->fontMetrics().lineSpacing();
}

} // namespace

// A hidden content pane leaves no empty box behind: the tree area takes its
// room, and gets it back when the pane shows again.
class tst_ContentPaneHiding : public QObject
{
    Q_OBJECT

private slots:
    void hiddenPaneTakesNoRoom_data();
    void hiddenPaneTakesNoRoom();
    void closingWithPaneHiddenKeepsItsDivider_data();
    void closingWithPaneHiddenKeepsItsDivider();
    void dividerLeavingPaneNoRoomFallsBack_data();
    void dividerLeavingPaneNoRoomFallsBack();

private:
    // Settings with the Template "t" (a plain node and a password node)
    // selected, "hidepassword" on, and the given values; then the start.
    static std::unique_ptr<Brindlow> startWithPane(BrindlowFixture &fixture,
                                                   const QMap<QString, QString> &more);
};

std::unique_ptr<Brindlow> tst_ContentPaneHiding::startWithPane(BrindlowFixture &fixture,
                                                               const QMap<QString, QString> &more)
{
    QMap<QString, QString> settings = BrindlowFixture::defaultSettings();
    settings.insert(QStringLiteral("hidepassword"), QStringLiteral("true"));
    settings.insert(QStringLiteral("template.name"), QStringLiteral("t"));
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        settings.insert(it.key(), it.value());
    QDir().mkpath(fixture.templatesFolder());
    fixture.writeSettings(settings);
    fixture.writeTemplate(QStringLiteral("t"), {QStringLiteral("plain"), QStringLiteral("my password: x")});
    std::unique_ptr<Brindlow> w = fixture.start();
    if (w && !QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

void tst_ContentPaneHiding::hiddenPaneTakesNoRoom_data()
{
    QTest::addColumn<QString>("hideContent");
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("shownAfterSelection");

    // Hidden by the setting: any selection shows the pane again.
    QTest::newRow("hide-content setting") << "true" << "plain" << true;
    // Hidden by the password rule on selection.
    QTest::newRow("password node") << "false" << "my password: x" << false;
}

void tst_ContentPaneHiding::hiddenPaneTakesNoRoom()
{
    QFETCH(QString, hideContent);
    QFETCH(QString, node);
    QFETCH(bool, shownAfterSelection);

    BrindlowFixture fixture;
    QMap<QString, QString> settings = BrindlowFixture::defaultSettings();
    settings.insert(QStringLiteral("hidecontent"), hideContent);
    settings.insert(QStringLiteral("hidepassword"), QStringLiteral("true"));
    settings.insert(QStringLiteral("template.name"), QStringLiteral("t"));
    QDir().mkpath(fixture.templatesFolder());
    fixture.writeSettings(settings);
    fixture.writeTemplate(QStringLiteral("t"), {QStringLiteral("plain"), QStringLiteral("my password: x")});

    std::unique_ptr<Brindlow> w = fixture.start();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QSplitter *split = w->splitPaneComment();
    ThinScrollPane *pane = w->scrollPaneComment();

    const auto paneTakesNoRoom = [&] {
        return !pane->isVisible() && w->splitPaneTemplate()->height() == split->height();
    };
    if (hideContent == QLatin1String("true"))
        QTRY_VERIFY(paneTakesNoRoom());
    else
        QTRY_VERIFY(pane->isVisible() && pane->height() > 0);

    Node_Markable *selected = nullptr;
    for (int i = 0; i < w->templateView()->getRoot()->childCount(); ++i) {
        if (w->templateView()->getRoot()->childAt(i)->getText() == node)
            selected = w->templateView()->getRoot()->childAt(i);
    }
    QVERIFY(selected);
    w->templateView()->setSelectedNode(selected);
    if (shownAfterSelection) {
        QTRY_VERIFY(pane->isVisible() && pane->height() > 0);
        QVERIFY(w->comment()->isVisible());
    } else {
        QVERIFY(!w->comment()->isVisibleTo(w.get()));
        QTRY_VERIFY(paneTakesNoRoom());
    }
}

void tst_ContentPaneHiding::closingWithPaneHiddenKeepsItsDivider_data()
{
    QTest::addColumn<QString>("hiddenBy");
    QTest::newRow("hide-content choice") << "choice";
    QTest::newRow("password node") << "password";
}

// The divider stored on closing is where it stood while the pane was last
// shown, not the bottom edge that a hidden pane leaves; the next start with
// the pane shown gives it that room again.
void tst_ContentPaneHiding::closingWithPaneHiddenKeepsItsDivider()
{
    QFETCH(QString, hiddenBy);

    BrindlowFixture fixture;
    std::unique_ptr<Brindlow> w = startWithPane(fixture, {{"divider.comment", "250"}});
    QVERIFY(w);
    QTRY_VERIFY(paneShowsText(*w));
    QCOMPARE(w->splitPaneComment()->sizes().value(0), 250);
    // Taller, and the user moves the divider: the pane's own height counts.
    w->resize(w->width(), w->height() + 40);
    QTRY_COMPARE(w->splitPaneComment()->sizes().value(0), 290);
    w->splitPaneComment()->setSizes({270, w->splitPaneComment()->height() - 275});
    QTRY_COMPARE(w->splitPaneComment()->sizes().value(0), 270);

    if (hiddenBy == QLatin1String("choice")) {
        w->checkboxWantsContentHidden()->click();
    } else {
        Node_Markable *password = w->templateView()->getRoot()->childAt(1);
        QCOMPARE(password->getText(), QStringLiteral("my password: x"));
        fixture.clickNode(*w, password);
    }
    // Hidden, and the tree area has taken the pane's room.
    QTRY_VERIFY(!w->scrollPaneComment()->isVisible()
                && w->splitPaneTemplate()->height() == w->splitPaneComment()->height());
    QVERIFY(w->close());
    QVERIFY(fixture.settingsLines().contains(QStringLiteral("divider.comment=270")));
    w.reset();

    // Shown at the next start: the pane has the room it had.
    QStringList lines = fixture.settingsLines();
    lines.replaceInStrings(QStringLiteral("hidecontent=true"), QStringLiteral("hidecontent=false"));
    fixture.writeSettingsLines(lines);
    w = fixture.start();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_VERIFY(paneShowsText(*w));
    QCOMPARE(w->splitPaneComment()->sizes().value(0), 270);
    QCOMPARE(paneRoom(*w), w->splitPaneComment()->height() - 275);
}

void tst_ContentPaneHiding::dividerLeavingPaneNoRoomFallsBack_data()
{
    QTest::addColumn<QString>("divider");
    QTest::addColumn<QString>("hideContent");
    QTest::addColumn<int>("expected"); // -1: as stored

    // The default window is 400 pixels high: its split pane is less.
    QTest::newRow("the window's height") << "400" << "false" << 300;
    QTest::newRow("far beyond") << "5000" << "false" << 300;
    QTest::newRow("largest number") << "2147483647" << "false" << 300;
    QTest::newRow("hidden at start, shown later") << "400" << "true" << 300;
    QTest::newRow("room left") << "250" << "false" << 250;
}

// A stored divider that would leave the pane no room (what closing with the
// pane hidden once stored) gives way to the default, so the pane shows.
void tst_ContentPaneHiding::dividerLeavingPaneNoRoomFallsBack()
{
    QFETCH(QString, divider);
    QFETCH(QString, hideContent);
    QFETCH(int, expected);

    BrindlowFixture fixture;
    std::unique_ptr<Brindlow> w =
        startWithPane(fixture, {{"divider.comment", divider}, {"hidecontent", hideContent}});
    QVERIFY(w);
    QCOMPARE(w->height(), 400);
    if (hideContent == QLatin1String("true")) {
        QTRY_VERIFY(!w->scrollPaneComment()->isVisible());
        // The user unticks the choice.
        w->checkboxWantsContentHidden()->click();
    }
    QTRY_VERIFY(paneShowsText(*w));
    QCOMPARE(w->splitPaneComment()->sizes().value(0), expected);
    // The setting itself is kept until closing writes the divider.
    QCOMPARE(Prefs::get(QStringLiteral("divider.comment")).value_or(QString()), divider);
    QVERIFY(w->close());
    QVERIFY(fixture.settingsLines().contains(QStringLiteral("divider.comment=%1").arg(expected)));
}

QTEST_MAIN(tst_ContentPaneHiding)
#include "tst_ContentPaneHiding.moc"
