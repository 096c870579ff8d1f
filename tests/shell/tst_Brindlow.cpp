#include "BrindlowFixture.h"

#include "Button_Toggle.h"
#include "Colors.h"
#include "Comment.h"
#include "LabelHandler.h"
#include "MyLogger.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplatesList.h"
#include "ThinScrollPane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolTip>
#include <QtTest>

using Kind = ScriptedPrompter::Kind;
using Settings = QMap<QString, QString>;

class tst_Brindlow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstRun();
    void failedStartShowsNoWindow_data();
    void failedStartShowsNoWindow();
    void headerOnlySettings();
    void selectsLastTemplate_data();
    void selectsLastTemplate();
    void boundsAndDividers_data();
    void boundsAndDividers();
    void growingKeepsContentPaneHeight();
    void controlsFromSettings_data();
    void controlsFromSettings();
    void eachControlFollowsItsKey_data();
    void eachControlFollowsItsKey();
    void titleRule();
    void parentFolder_data();
    void parentFolder();
    void selectionFillsPaneAndClipboard();
    void selectionScrollsTreeLeft();
    void reselectionCopiesAgain();
    void openModes_data();
    void openModes();
    void webAddressExpandsNode();
    void doubleClickIconifies_data();
    void doubleClickIconifies();
    void desktopWithoutBrowsing();
    void enterOnlyOnTree();
    void onlinePages_data();
    void onlinePages();
    void changingTemplateChangesTitle();
    void closingEmitsClosed();
    void eventLoopEnds_data();
    void lookDefaults();
    void eventLoopEnds();

private:
    BrindlowFixture &f() { return *m_fixture; }
    // Starts the program on the given settings (existing user) and waits
    // until its window is on screen.
    std::unique_ptr<Brindlow> startWith(const Settings &overrides,
                                        const QStringList &removed = {});
    static Node_Markable *topNode(Brindlow &w, int index);
    static QPoint rowCenter(Brindlow &w, Node_Markable *node);
    static void click(Brindlow &w, Node_Markable *node);
    static void doubleClick(Brindlow &w, Node_Markable *node);

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_Brindlow::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    QGuiApplication::clipboard()->clear();
}

void tst_Brindlow::cleanup()
{
    m_fixture.reset();
}

std::unique_ptr<Brindlow> tst_Brindlow::startWith(const Settings &overrides,
                                                  const QStringList &removed)
{
    Settings settings = BrindlowFixture::defaultSettings();
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        settings.insert(it.key(), it.value());
    for (const QString &key : removed)
        settings.remove(key);
    QDir().mkpath(f().templatesFolder());
    f().writeSettings(settings);
    std::unique_ptr<Brindlow> w = f().start();
    if (w) {
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("main window not active");
    }
    return w;
}

Node_Markable *tst_Brindlow::topNode(Brindlow &w, int index)
{
    return w.templateView()->getRoot()->childAt(index);
}

QPoint tst_Brindlow::rowCenter(Brindlow &w, Node_Markable *node)
{
    Template *tree = w.templateView();
    return tree->visualRect(tree->getPathForNode(node)).center();
}

void tst_Brindlow::click(Brindlow &w, Node_Markable *node)
{
    QTest::mouseClick(w.templateView()->viewport(), Qt::LeftButton, {}, rowCenter(w, node));
}

void tst_Brindlow::doubleClick(Brindlow &w, Node_Markable *node)
{
    QTest::mouseDClick(w.templateView()->viewport(), Qt::LeftButton, {}, rowCenter(w, node));
}

void tst_Brindlow::firstRun()
{
    // A log of an earlier run is gone after a successful start.
    QVERIFY(f().home().writeFile(QStringLiteral("Brindlow/Data/Log.txt"), "old\n"));
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(f().windowsShown(), 1);
    QCOMPARE(f().prompter().requests().size(), 0);

    const QString file = QDir(f().templatesFolder()).filePath(QStringLiteral("Template.txt"));
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>(QStringLiteral("Template")));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("Template")));
    QCOMPARE(w->windowTitle(), QFileInfo(file).absoluteFilePath());
    QVERIFY(!w->windowIcon().isNull());
    QVERIFY(!QFileInfo::exists(f().productPath(QStringLiteral("Data/Log.txt"))));
    QCOMPARE(f().settingsLines().size(), 53);
}

void tst_Brindlow::failedStartShowsNoWindow_data()
{
    QTest::addColumn<QString>("settingsContent"); // "<none>": no settings file
    QTest::addColumn<QString>("fileInTheWay");
    QTest::addColumn<QString>("reportedPath");
    QTest::newRow("empty settings file") << "" << "" << "Brindlow/Data/Settings.txt";
    QTest::newRow("Templates folder is a file") << "<none>" << "Brindlow/Templates"
                                                << "Brindlow/Templates";
    QTest::newRow("settings not writable") << "<none>" << "Brindlow/Data"
                                           << "Brindlow/Data/Settings.txt";
}

void tst_Brindlow::failedStartShowsNoWindow()
{
    QFETCH(QString, settingsContent);
    QFETCH(QString, fileInTheWay);
    QFETCH(QString, reportedPath);
    if (settingsContent != QLatin1String("<none>"))
        QVERIFY(f().home().writeFile(QStringLiteral("Brindlow/Data/Settings.txt"), settingsContent.toUtf8()));
    if (!fileInTheWay.isEmpty())
        QVERIFY(f().home().writeFile(fileInTheWay, "x"));

    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(!w);
    QCOMPARE(f().windowsShown(), 0);
    QCOMPARE(f().prompter().count(Kind::Information), 1);
    QCOMPARE(f().prompter().last(Kind::Information).text,
             QStringLiteral("Can't write to ") + f().home().filePath(reportedPath));
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!widget->isVisible());
}

void tst_Brindlow::headerOnlySettings()
{
    f().writeSettingsLines({QStringLiteral("#### DO NOT EDIT THIS FILE ####")});
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    QCOMPARE(f().prompter().requests().size(), 0);
    // Every reader took its fallback; the Templates Folder was set up but the
    // settings file was left as it was.
    QCOMPARE(w->size(), QSize(600, 400));
    QCOMPARE(w->splitPaneTemplate()->sizes().value(0), 160);
    QVERIFY(!w->radiobuttonWantsDoubleClick()->isChecked());
    QCOMPARE(w->windowTitle(), QFileInfo(f().templatesFolder()).absoluteFilePath());
    QCOMPARE(f().settingsLines(), QStringList{QStringLiteral("#### DO NOT EDIT THIS FILE ####")});
}

void tst_Brindlow::selectsLastTemplate_data()
{
    QTest::addColumn<QStringList>("templates");
    QTest::addColumn<QString>("lastName"); // "<missing>": no such key
    QTest::addColumn<QString>("selected"); // empty: nothing selected
    QTest::newRow("last of two") << QStringList{"a", "b"} << "b" << "b";
    QTest::newRow("one, name empty") << QStringList{"only"} << "" << "only";
    QTest::newRow("two, name empty") << QStringList{"a", "b"} << "" << "";
    QTest::newRow("name gone") << QStringList{"a", "b"} << "c" << "";
    QTest::newRow("key missing") << QStringList{"only"} << "<missing>" << "";
    QTest::newRow("no Templates") << QStringList{} << "a" << "";
}

void tst_Brindlow::selectsLastTemplate()
{
    QFETCH(QStringList, templates);
    QFETCH(QString, lastName);
    QFETCH(QString, selected);
    for (const QString &name : templates)
        f().writeTemplate(name, {name + QStringLiteral(" first"), QStringLiteral(" child")});

    std::unique_ptr<Brindlow> w = lastName == QLatin1String("<missing>")
                                      ? startWith({}, {QStringLiteral("template.name")})
                                      : startWith({{QStringLiteral("template.name"), lastName}});
    QVERIFY(w);
    const QString folder = QFileInfo(f().templatesFolder()).absoluteFilePath();
    if (selected.isEmpty()) {
        QCOMPARE(w->templatesList()->getSelectedName(), std::nullopt);
        QVERIFY(w->templateView()->isEmpty());
        QCOMPARE(w->windowTitle(), folder);
    } else {
        QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>(selected));
        QCOMPARE(topNode(*w, 0)->getText(), selected + QStringLiteral(" first"));
        QCOMPARE(w->windowTitle(), folder + QLatin1Char('/') + selected + QStringLiteral(".txt"));
    }
}

void tst_Brindlow::boundsAndDividers_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("commentDivider");
    QTest::addColumn<int>("templatesDivider");

    QTest::newRow("defaults") << Settings{} << QStringList{} << QRect(0, 0, 600, 400) << 300 << 160;
    QTest::newRow("stored") << Settings{{"app.x", "20"}, {"app.y", "30"}, {"app.width", "700"},
                                        {"app.height", "500"}, {"divider.comment", "250"},
                                        {"divider.templates", "200"}}
                            << QStringList{} << QRect(20, 30, 700, 500) << 250 << 200;
    QTest::newRow("letters fall back") << Settings{{"app.width", "abc"}, {"app.height", "4x"},
                                                   {"divider.comment", "abc"},
                                                   {"divider.templates", "9x"}}
                                       << QStringList{} << QRect(0, 0, 600, 400) << 300 << 160;
    QTest::newRow("negative position") << Settings{{"app.x", "-50"}, {"app.y", "-5"}}
                                       << QStringList{} << QRect(-50, -5, 600, 400) << 300 << 160;
    QTest::newRow("keys missing") << Settings{}
                                  << QStringList{"app.x", "app.y", "app.width", "app.height",
                                                 "divider.comment", "divider.templates"}
                                  << QRect(0, 0, 600, 400) << 300 << 160;
    QTest::newRow("empty values") << Settings{{"app.width", ""}, {"divider.templates", ""}}
                                  << QStringList{} << QRect(0, 0, 600, 400) << 300 << 160;
}

void tst_Brindlow::boundsAndDividers()
{
    QFETCH(Settings, settings);
    QFETCH(QStringList, removed);
    QFETCH(QRect, bounds);
    QFETCH(int, commentDivider);
    QFETCH(int, templatesDivider);

    std::unique_ptr<Brindlow> w = startWith(settings, removed);
    QVERIFY(w);
    QCOMPARE(w->pos(), bounds.topLeft());
    QCOMPARE(w->size(), bounds.size());
    QCOMPARE(w->splitPaneComment()->sizes().value(0), commentDivider);
    QCOMPARE(w->splitPaneTemplate()->sizes().value(0), templatesDivider);
    QCOMPARE(w->splitPaneComment()->handleWidth(), 5);
    QCOMPARE(w->splitPaneTemplate()->handleWidth(), 5);
}

void tst_Brindlow::growingKeepsContentPaneHeight()
{
    std::unique_ptr<Brindlow> w = startWith({});
    QVERIFY(w);
    const QList<int> before = w->splitPaneComment()->sizes();
    const int templatesWidth = w->splitPaneTemplate()->sizes().value(0);
    w->resize(w->width() + 100, w->height() + 120);
    QTRY_COMPARE(w->splitPaneComment()->sizes().value(0), before.value(0) + 120);
    QCOMPARE(w->splitPaneComment()->sizes().value(1), before.value(1));
    QCOMPARE(w->splitPaneTemplate()->sizes().value(0), templatesWidth);
}

void tst_Brindlow::controlsFromSettings_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("contentHidden");

    QTest::newRow("defaults") << Settings{} << false << true << false;
    QTest::newRow("single") << Settings{{"singleclick", "true"}, {"doubleclick", "false"}}
                            << true << false << false;
    QTest::newRow("neither") << Settings{{"singleclick", "false"}, {"doubleclick", "false"}}
                             << false << false << false;
    QTest::newRow("capitals are off") << Settings{{"singleclick", "TRUE"}, {"doubleclick", "True"}}
                                      << false << false << false;
    QTest::newRow("content hidden") << Settings{{"hidecontent", "true"}} << false << true << true;
}

void tst_Brindlow::controlsFromSettings()
{
    QFETCH(Settings, settings);
    QFETCH(bool, single);
    QFETCH(bool, doubleClick);
    QFETCH(bool, contentHidden);

    settings.insert(QStringLiteral("wantssort"), QStringLiteral("true"));
    std::unique_ptr<Brindlow> w = startWith(settings);
    QVERIFY(w);
    QCOMPARE(w->radiobuttonWantsSingleClick()->isChecked(), single);
    QCOMPARE(w->radiobuttonWantsDoubleClick()->isChecked(), doubleClick);
    QVERIFY(!w->radiobuttonWantsNoClick()->isChecked());
    QCOMPARE(w->checkboxWantsContentHidden()->isChecked(), contentHidden);
    QCOMPARE(w->comment()->isVisible(), !contentHidden);
    QCOMPARE(Prefs::get(QStringLiteral("hidecontent")).value_or(QString()),
             contentHidden ? QStringLiteral("true") : QStringLiteral("false"));
    // Sorted display is off at every start, whatever was stored.
    QCOMPARE(Prefs::get(QStringLiteral("wantssort")), std::optional<QString>(QStringLiteral("false")));
    // The defaults' other switches reach their controls.
    QVERIFY(w->checkboxWantsBrowserOnEnter()->isChecked());
    QVERIFY(w->checkboxWantsParensHidden()->isChecked());
    QVERIFY(!w->checkboxWantsDisappear()->isChecked());
    QVERIFY(w->checkboxWantsBlocks()->isChecked());
    // The settings controls are not part of the main window's face.
    QVERIFY(!w->checkboxWantsBlocks()->isVisible());
}

void tst_Brindlow::eachControlFollowsItsKey_data()
{
    QTest::addColumn<QString>("key");
    const QStringList keys{"iconify",    "excludeparens", "hidecontent", "hidepassword",
                           "wantsenter", "singleclick",   "wantstitle",  "wantsfname",
                           "asblock",    "doubleclick"};
    for (const QString &key : keys)
        QTest::newRow(qPrintable(key)) << key;
}

void tst_Brindlow::eachControlFollowsItsKey()
{
    QFETCH(QString, key);
    const QMap<QString, QAbstractButton *(*)(Brindlow &)> controls{
        {"iconify", [](Brindlow &w) -> QAbstractButton * { return w.checkboxWantsDisappear(); }},
        {"excludeparens", [](Brindlow &w) -> QAbstractButton * { return w.checkboxWantsParensHidden(); }},
        {"hidecontent", [](Brindlow &w) -> QAbstractButton * { return w.checkboxWantsContentHidden(); }},
        {"hidepassword", [](Brindlow &w) -> QAbstractButton * { return w.checkboxWantsPasswordHidden(); }},
        {"wantsenter", [](Brindlow &w) -> QAbstractButton * { return w.checkboxWantsBrowserOnEnter(); }},
        {"singleclick", [](Brindlow &w) -> QAbstractButton * { return w.radiobuttonWantsSingleClick(); }},
        {"doubleclick", [](Brindlow &w) -> QAbstractButton * { return w.radiobuttonWantsDoubleClick(); }},
        {"wantstitle", [](Brindlow &w) -> QAbstractButton * { return w.checkboxWantsTitleLabel(); }},
        {"wantsfname", [](Brindlow &w) -> QAbstractButton * { return w.checkboxWantsFnameLabel(); }},
        {"asblock", [](Brindlow &w) -> QAbstractButton * { return w.checkboxWantsBlocks(); }},
    };
    // Only this key is on: exactly its own control is selected.
    Settings settings;
    for (auto it = controls.cbegin(); it != controls.cend(); ++it)
        settings.insert(it.key(), it.key() == key ? QStringLiteral("true") : QStringLiteral("false"));
    std::unique_ptr<Brindlow> w = startWith(settings);
    QVERIFY(w);
    for (auto it = controls.cbegin(); it != controls.cend(); ++it)
        QVERIFY2(it.value()(*w)->isChecked() == (it.key() == key), qPrintable(it.key()));
}

void tst_Brindlow::titleRule()
{
    f().writeTemplate(QStringLiteral("a"), {QStringLiteral("x")});
    f().writeTemplate(QStringLiteral("b"), {QStringLiteral("y")});
    std::unique_ptr<Brindlow> w = startWith({{QStringLiteral("template.name"), QString()}});
    QVERIFY(w);
    const QString folder = QFileInfo(f().templatesFolder()).absoluteFilePath();
    QCOMPARE(w->getTemplateTitle(), folder);
    QVERIFY(w->templatesList()->selectName(QStringLiteral("a")));
    QCOMPARE(w->getTemplateTitle(), folder + QStringLiteral("/a.txt"));
    QCOMPARE(w->windowTitle(), folder + QStringLiteral("/a.txt"));
    Prefs::put(QStringLiteral("folder.templates"), QString());
    QCOMPARE(w->getTemplateTitle(), QStringLiteral("Brindlow"));
    Prefs::remove(QStringLiteral("folder.templates"));
    QCOMPARE(w->getTemplateTitle(), QStringLiteral("Brindlow"));
}

void tst_Brindlow::parentFolder_data()
{
    QTest::addColumn<QString>("folder"); // "<home>" stands for the temporary home
    QTest::addColumn<QString>("parent"); // "<none>": no parent
    QTest::newRow("product's Templates") << "<home>/Brindlow/Templates" << "<home>/Brindlow";
    QTest::newRow("trailing separator") << "<home>/Brindlow/Templates/" << "<home>/Brindlow";
    QTest::newRow("dot-dot inside") << "<home>/x/../Brindlow/Templates" << "<home>/Brindlow";
    QTest::newRow("file system root") << "/" << "<none>";
    QTest::newRow("not set") << "" << "<home>";
}

void tst_Brindlow::parentFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, parent);
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    const QString home = QFileInfo(f().home().path()).absoluteFilePath();
    Prefs::put(QStringLiteral("folder.templates"), QString(folder).replace(QLatin1String("<home>"), home));
    const std::optional<QString> expected =
        parent == QLatin1String("<none>")
            ? std::nullopt
            : std::optional<QString>(QString(parent).replace(QLatin1String("<home>"), home));
    QCOMPARE(w->getParentFolder(), expected);
}

void tst_Brindlow::selectionFillsPaneAndClipboard()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("Home: 555-1234"),
                                            QStringLiteral("Plain label"),
                                            QStringLiteral("Block [line 1"),
                                            QStringLiteral("line 2]")});
    std::unique_ptr<Brindlow> w = startWith({{QStringLiteral("template.name"), QStringLiteral("t")}});
    QVERIFY(w);
    QClipboard *clipboard = QGuiApplication::clipboard();

    const QStringList expected{QStringLiteral("555-1234"), QStringLiteral("Plain label"),
                               QStringLiteral("line 1\nline 2")};
    for (int i = 0; i < expected.size(); ++i) {
        Node_Markable *node = topNode(*w, i);
        QVERIFY(node);
        click(*w, node);
        QCOMPARE(w->templateView()->getSelectedNode(), node);
        QCOMPARE(w->comment()->getText(), expected.at(i));
        QCOMPARE(clipboard->text(), expected.at(i));
        QCOMPARE(w->templateView()->getScrollPane()->horizontalScrollBar()->value(), 0);
    }
    // A selection made by the program counts the same.
    w->templateView()->setSelectedNode(topNode(*w, 0));
    QCOMPARE(clipboard->text(), QStringLiteral("555-1234"));
    // The direct setter keeps carriage returns.
    Brindlow::setClipboardText(QStringLiteral("a\r\nb"));
    QCOMPARE(clipboard->text(), QStringLiteral("a\r\nb"));
}

void tst_Brindlow::selectionScrollsTreeLeft()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("short"), QStringLiteral("other")});
    std::unique_ptr<Brindlow> w = startWith({{QStringLiteral("template.name"), QStringLiteral("t")}});
    QVERIFY(w);
    // The tree as if scrolled to the right; nothing lays it out again before
    // the selection below.
    QScrollBar *bar = w->templateView()->getScrollPane()->horizontalScrollBar();
    bar->setRange(0, 100);
    bar->setValue(100);
    QCOMPARE(bar->value(), 100);
    w->templateView()->setSelectedNode(topNode(*w, 1));
    QCOMPARE(w->comment()->getText(), QStringLiteral("other"));
    QCOMPARE(bar->value(), 0);
}

void tst_Brindlow::reselectionCopiesAgain()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("Home: 555-1234"), QStringLiteral("Other")});
    std::unique_ptr<Brindlow> w = startWith({{QStringLiteral("template.name"), QStringLiteral("t")},
                                             {QStringLiteral("singleclick"), QStringLiteral("true")},
                                             {QStringLiteral("doubleclick"), QStringLiteral("false")}});
    QVERIFY(w);
    QClipboard *clipboard = QGuiApplication::clipboard();
    Node_Markable *node = topNode(*w, 0);

    click(*w, node);
    QCOMPARE(clipboard->text(), QStringLiteral("555-1234"));
    clipboard->setText(QStringLiteral("something else"));
    click(*w, node);
    QCOMPARE(clipboard->text(), QStringLiteral("555-1234"));
    clipboard->setText(QStringLiteral("something else"));
    w->templateView()->setSelectedNode(node);
    QCOMPARE(clipboard->text(), QStringLiteral("555-1234"));
    // Single click: every selection opened it again (the content reads as no
    // address, so nothing reached the desktop).
    QCOMPARE(f().opener().urls().size(), 0);
}

void tst_Brindlow::openModes_data()
{
    QTest::addColumn<QString>("mode");    // single, double, none
    QTest::addColumn<bool>("enterOn");
    QTest::addColumn<QString>("gesture"); // click, double, enter
    QTest::addColumn<QString>("content"); // file, folder, web, text, missing, relative, host
    QTest::addColumn<int>("opened");

    const QStringList contents{"file", "folder", "web"};
    for (const QString &c : contents) {
        QTest::addRow("single click %s", qPrintable(c)) << "single" << false << "click" << c << 1;
        QTest::addRow("double mode, click %s", qPrintable(c)) << "double" << false << "click" << c << 0;
        QTest::addRow("double click %s", qPrintable(c)) << "double" << false << "double" << c << 1;
        QTest::addRow("none, click %s", qPrintable(c)) << "none" << false << "click" << c << 0;
        QTest::addRow("none, double click %s", qPrintable(c)) << "none" << false << "double" << c << 0;
        QTest::addRow("enter %s", qPrintable(c)) << "none" << true << "enter" << c << 1;
        QTest::addRow("enter off %s", qPrintable(c)) << "double" << false << "enter" << c << 0;
    }
    // In single-click mode the second press of a double click selects again.
    QTest::newRow("single mode, double click") << "single" << false << "double" << "web" << 1;
    const QStringList nothing{"text", "missing", "relative", "host"};
    for (const QString &c : nothing) {
        QTest::addRow("single click %s", qPrintable(c)) << "single" << false << "click" << c << 0;
        QTest::addRow("double click %s", qPrintable(c)) << "double" << false << "double" << c << 0;
        QTest::addRow("enter %s", qPrintable(c)) << "none" << true << "enter" << c << 0;
    }
}

void tst_Brindlow::openModes()
{
    QFETCH(QString, mode);
    QFETCH(bool, enterOn);
    QFETCH(QString, gesture);
    QFETCH(QString, content);
    QFETCH(int, opened);

    QVERIFY(f().home().writeFile(QStringLiteral("Files/report.pdf"), "%PDF"));
    const QString folder = f().home().filePath(QStringLiteral("Files"));
    const QMap<QString, QString> texts{
        {"file", QDir(folder).filePath(QStringLiteral("report.pdf"))},
        {"folder", folder},
        {"web", QStringLiteral("https://www.example.com/page?x=1")},
        {"text", QStringLiteral("just some words")},
        {"missing", f().home().filePath(QStringLiteral("nothing-here.txt"))},
        {"relative", QStringLiteral("Files")},
        {"host", QStringLiteral("www.example.com")},
    };
    const QMap<QString, QUrl> urls{
        {"file", QUrl::fromLocalFile(texts.value("file"))},
        {"folder", QUrl::fromLocalFile(folder)},
        {"web", QUrl(texts.value("web"))},
    };
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("First"), texts.value(content)});

    std::unique_ptr<Brindlow> w = startWith(
        {{QStringLiteral("template.name"), QStringLiteral("t")},
         {QStringLiteral("singleclick"), mode == QLatin1String("single") ? "true" : "false"},
         {QStringLiteral("doubleclick"), mode == QLatin1String("double") ? "true" : "false"},
         {QStringLiteral("wantsenter"), enterOn ? "true" : "false"}});
    QVERIFY(w);
    if (mode == QLatin1String("none"))
        w->radiobuttonWantsNoClick()->setChecked(true);
    Node_Markable *node = topNode(*w, 1);
    QVERIFY(node);

    if (gesture == QLatin1String("click")) {
        click(*w, node);
    } else {
        // The first press of a double click, or the selection Enter works on.
        click(*w, node);
        f().opener().clear();
        if (gesture == QLatin1String("double")) {
            doubleClick(*w, node);
        } else {
            w->templateView()->setFocus();
            QTRY_VERIFY(w->templateView()->hasFocus());
            QTest::keyClick(w->templateView(), Qt::Key_Return);
        }
    }
    QCOMPARE(w->templateView()->getSelectedNode(), node);
    QCOMPARE(f().opener().urls().size(), opened);
    for (const QUrl &url : f().opener().urls())
        QCOMPARE(url, urls.value(content));
}

void tst_Brindlow::webAddressExpandsNode()
{
    QVERIFY(f().home().writeFile(QStringLiteral("doc.txt"), "x"));
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("https://www.example.com/"),
                                            QStringLiteral(" child one"),
                                            f().home().filePath(QStringLiteral("doc.txt")),
                                            QStringLiteral(" child two")});
    std::unique_ptr<Brindlow> w = startWith({{QStringLiteral("template.name"), QStringLiteral("t")}});
    QVERIFY(w);
    Template *tree = w->templateView();
    Node_Markable *web = topNode(*w, 0);
    Node_Markable *file = topNode(*w, 1);
    QVERIFY(!tree->isExpanded(tree->getPathForNode(web)));

    QVERIFY(w->requestShowOnDesktop(web));
    QVERIFY(tree->isExpanded(tree->getPathForNode(web)));
    QVERIFY(w->requestShowOnDesktop(file));
    QVERIFY(!tree->isExpanded(tree->getPathForNode(file)));
    QCOMPARE(f().opener().urls().size(), 2);

    // A desktop that refuses the address: no expansion, nothing logged.
    tree->collapseNode(web);
    f().opener().setOpenResult(false);
    QVERIFY(!w->requestShowOnDesktop(web));
    QVERIFY(!tree->isExpanded(tree->getPathForNode(web)));
    QVERIFY(!QFileInfo::exists(f().productPath(QStringLiteral("Data/Log.txt"))));
}

void tst_Brindlow::doubleClickIconifies_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("iconify");
    QTest::addColumn<bool>("minimized");
    QTest::newRow("double, iconify") << "double" << true << true;
    QTest::newRow("double, no iconify") << "double" << false << false;
    QTest::newRow("single, iconify") << "single" << true << false;
}

void tst_Brindlow::doubleClickIconifies()
{
    QFETCH(QString, mode);
    QFETCH(bool, iconify);
    QFETCH(bool, minimized);
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("https://www.example.com/")});
    std::unique_ptr<Brindlow> w = startWith(
        {{QStringLiteral("template.name"), QStringLiteral("t")},
         {QStringLiteral("singleclick"), mode == QLatin1String("single") ? "true" : "false"},
         {QStringLiteral("doubleclick"), mode == QLatin1String("double") ? "true" : "false"},
         {QStringLiteral("iconify"), iconify ? "true" : "false"}});
    QVERIFY(w);
    Node_Markable *node = topNode(*w, 0);
    click(*w, node);
    doubleClick(*w, node);
    QCOMPARE(w->isMinimized(), minimized);
}

void tst_Brindlow::desktopWithoutBrowsing()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("https://www.example.com/"),
                                            QStringLiteral(" child")});
    std::unique_ptr<Brindlow> w = startWith({{QStringLiteral("template.name"), QStringLiteral("t")},
                                             {QStringLiteral("singleclick"), QStringLiteral("true")},
                                             {QStringLiteral("doubleclick"), QStringLiteral("false")}});
    QVERIFY(w);
    f().opener().setBrowseSupported(false);
    Node_Markable *node = topNode(*w, 0);
    click(*w, node);
    QCOMPARE(f().opener().urls().size(), 0);
    QCOMPARE(f().prompter().requests().size(), 0);
    const QByteArray log = f().home().readFile(QStringLiteral("Brindlow/Data/Log.txt"));
    QCOMPARE(log.count('\n'), 1);
    QVERIFY(log.trimmed().endsWith(": Can't display file"));
    QVERIFY(!w->templateView()->isExpanded(w->templateView()->getPathForNode(node)));
}

void tst_Brindlow::enterOnlyOnTree()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("https://www.example.com/")});
    std::unique_ptr<Brindlow> w = startWith({{QStringLiteral("template.name"), QStringLiteral("t")}});
    QVERIFY(w);
    // Enter with no node selected does nothing.
    w->templateView()->setFocus();
    QTRY_VERIFY(w->templateView()->hasFocus());
    QTest::keyClick(w->templateView(), Qt::Key_Return);
    QCOMPARE(f().opener().urls().size(), 0);

    w->templateView()->setSelectedNode(topNode(*w, 0));
    w->comment()->setFocus();
    QTRY_VERIFY(w->comment()->hasFocus());
    QTest::keyClick(w->comment(), Qt::Key_Return);
    QCOMPARE(f().opener().urls().size(), 0);

    w->templateView()->setFocus();
    QTRY_VERIFY(w->templateView()->hasFocus());
    QTest::keyClick(w->templateView(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f().opener().urls().size(), 1);
}

void tst_Brindlow::onlinePages_data()
{
    QTest::addColumn<QString>("page");      // help, tips, or an address for showOnlineFile
    QTest::addColumn<bool>("browse");       // the desktop can browse
    QTest::addColumn<bool>("accepts");      // the desktop accepts the address
    QTest::addColumn<int>("opened");
    QTest::addColumn<bool>("message");
    QTest::addColumn<int>("logLines");

    QTest::newRow("help") << "help" << true << true << 1 << false << 0;
    QTest::newRow("help, no browsing") << "help" << false << true << 0 << true << 1;
    QTest::newRow("help, refused") << "help" << true << false << 1 << true << 0;
    QTest::newRow("tips") << "tips" << true << true << 1 << false << 0;
    QTest::newRow("tips, no browsing") << "tips" << false << true << 0 << false << 1;
    QTest::newRow("tips, refused") << "tips" << true << false << 1 << false << 0;
    QTest::newRow("address with a blank") << "http://a b.example/" << true << true << 0 << true << 1;
    QTest::newRow("no scheme") << "www.example.com" << true << true << 0 << true << 0;
}

void tst_Brindlow::onlinePages()
{
    QFETCH(QString, page);
    QFETCH(bool, browse);
    QFETCH(bool, accepts);
    QFETCH(int, opened);
    QFETCH(bool, message);
    QFETCH(int, logLines);

    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    f().opener().setBrowseSupported(browse);
    f().opener().setOpenResult(accepts);
    QString address = page;
    if (page == QLatin1String("help")) {
        address = LabelHandler::get(QStringLiteral("ae"));
        w->showHelpOnWebsite();
    } else if (page == QLatin1String("tips")) {
        address = LabelHandler::get(QStringLiteral("ai"));
        w->showTipsPage();
    } else {
        QCOMPARE(w->showOnlineFile(page), opened == 1 && accepts);
    }
    QCOMPARE(f().opener().urls().size(), opened);
    if (opened)
        QCOMPARE(f().opener().urls().first(), QUrl(address));
    QCOMPARE(f().prompter().count(Kind::Information), message ? 1 : 0);
    if (message)
        QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Can't load ") + address);
    QCOMPARE(f().home().readFile(QStringLiteral("Brindlow/Data/Log.txt")).count('\n'), logLines);
}

void tst_Brindlow::changingTemplateChangesTitle()
{
    f().writeTemplate(QStringLiteral("a"), {QStringLiteral("in a")});
    f().writeTemplate(QStringLiteral("b"), {QStringLiteral("in b")});
    std::unique_ptr<Brindlow> w = startWith({{QStringLiteral("template.name"), QStringLiteral("a")}});
    QVERIFY(w);
    QCOMPARE(topNode(*w, 0)->getText(), QStringLiteral("in a"));
    TemplatesList *list = w->templatesList();
    const QModelIndex b = list->model()->index(list->names().indexOf(QStringLiteral("b")), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(b).center());
    QCOMPARE(topNode(*w, 0)->getText(), QStringLiteral("in b"));
    QCOMPARE(w->windowTitle(), QFileInfo(f().templatesFolder()).absoluteFilePath() + QStringLiteral("/b.txt"));
}

void tst_Brindlow::closingEmitsClosed()
{
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    QSignalSpy closed(w.get(), &Brindlow::closed);
    QVERIFY(w->close());
    QCOMPARE(closed.size(), 1);
    QVERIFY(!w->isVisible());
}

void tst_Brindlow::eventLoopEnds_data()
{
    QTest::addColumn<bool>("failing");
    QTest::addColumn<int>("status");
    QTest::newRow("start-up fails") << true << 1;
    QTest::newRow("window closed") << false << 0;
}

void tst_Brindlow::eventLoopEnds()
{
    QFETCH(bool, failing);
    QFETCH(int, status);
    if (failing)
        QVERIFY(f().home().writeFile(QStringLiteral("Brindlow/Data/Settings.txt"), ""));

    std::unique_ptr<Brindlow> holder;
    Brindlow::postStartupTask(holder);
    // Runs after the start-up task, like a user closing the window.
    QTimer closer;
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, this, [&holder] {
        if (holder)
            holder->close();
    });
    closer.start(0);
    // Only a safety net against a hanging loop, not a measurement.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
    guard.start(60000);

    QCOMPARE(QCoreApplication::exec(), status);
    QCOMPARE(holder == nullptr, failing);
    QCOMPARE(f().windowsShown(), failing ? 0 : 1);
    QCOMPARE(f().prompter().count(Kind::Information), failing ? 1 : 0);
}

void tst_Brindlow::lookDefaults()
{
    Brindlow brindlow;
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));

    // A pressed toggle button shows the highlight yellow, a released one not.
    QAction action(QStringLiteral("On Top"));
    Button_Toggle toggle(&action);
    toggle.resize(80, 24);
    const auto centre = [&toggle] {
        return toggle.grab().toImage().pixelColor(QPoint(4, toggle.height() / 2));
    };
    QVERIFY(centre() != Colors::getYellowColor());
    toggle.setChecked(true);
    QCOMPARE(centre(), Colors::getYellowColor());
}

QTEST_MAIN(tst_Brindlow)
#include "tst_Brindlow.moc"
