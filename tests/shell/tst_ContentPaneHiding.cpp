#include "BrindlowFixture.h"

#include "Comment.h"
#include "Node_Markable.h"
#include "Template.h"
#include "ThinScrollPane.h"

#include <QDir>
#include <QSplitter>
#include <QtTest>

// A hidden content pane leaves no empty box behind: the tree area takes its
// room, and gets it back when the pane shows again.
class tst_ContentPaneHiding : public QObject
{
    Q_OBJECT

private slots:
    void hiddenPaneTakesNoRoom_data();
    void hiddenPaneTakesNoRoom();
};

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

QTEST_MAIN(tst_ContentPaneHiding)
#include "tst_ContentPaneHiding.moc"
