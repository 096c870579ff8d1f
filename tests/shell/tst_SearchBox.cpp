// The search box of the main window as a user meets it: typing finds the
// first node from the top, Next walks on, the Search button trims, Enter
// opens only when the Enter choice says so, and the walk ends whenever the
// shown tree is replaced or its nodes change place.

#include "BrindlowFixture.h"

#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QtTest>

using Kind = ScriptedPrompter::Kind;
using Settings = QMap<QString, QString>;

namespace {

const QString LINK = QStringLiteral("https://example.test/page");

// Xyz, Abc, Abc def (with a child), a link, in that order from the top.
const QStringList TREE{QStringLiteral("Xyz"),
                       QStringLiteral("Abc"),
                       QStringLiteral("Abc def"),
                       QStringLiteral(" deep abc"),
                       QStringLiteral("Site: ") + LINK};

QString selectedText(Brindlow &w)
{
    const Node_Markable *node = w.templateView()->getSelectedNode();
    return node ? node->getText() : QString();
}

QToolButton *button(Brindlow &w, const char *name)
{
    return w.findChild<QToolButton *>(QString::fromLatin1(name));
}

bool nextEnabled(Brindlow &w)
{
    return w.command(QStringLiteral("action_SearchNext"))->isEnabled();
}

// Steps as a user makes them: text typed key by key, or one of
// <bs> (Backspace), <left> (the Left arrow), <next> and <search> (a click on
// the Next or Search button).
void perform(Brindlow &w, const QString &step)
{
    QLineEdit *box = w.textFieldSearch();
    if (step == QLatin1String("<bs>"))
        QTest::keyClick(box, Qt::Key_Backspace);
    else if (step == QLatin1String("<left>"))
        QTest::keyClick(box, Qt::Key_Left);
    else if (step == QLatin1String("<next>"))
        QTest::mouseClick(button(w, "button_SearchNext"), Qt::LeftButton);
    else if (step == QLatin1String("<search>"))
        QTest::mouseClick(button(w, "button_SearchCurrent"), Qt::LeftButton);
    else
        QTest::keyClicks(box, step);
}

} // namespace

class tst_SearchBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void steps_data();
    void steps();
    void foundNodeGoesToClipboard();
    void furtherNextAfterTheEndDoesNothing();
    void pastedTextKeepsFirstHundred();
    void typingWithoutTemplateDoesNothing();
    void enterInBox_data();
    void enterInBox();
    void searchEndsWhenTreeChanges_data();
    void searchEndsWhenTreeChanges();
    void changedTextKeepsTheWalk();
    void caseFollowsTheLocale_data();
    void caseFollowsTheLocale();

private:
    BrindlowFixture &f() { return *m_fixture; }
    std::unique_ptr<Brindlow> startWithTree(const Settings &more = {});

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_SearchBox::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    QGuiApplication::clipboard()->clear();
}

void tst_SearchBox::cleanup()
{
    QLocale::setDefault(QLocale::c());
    // Saves asked for by a test are written before its home goes.
    TemplateSaveQueue::instance().waitUntilIdle();
    m_fixture.reset();
}

std::unique_ptr<Brindlow> tst_SearchBox::startWithTree(const Settings &more)
{
    f().writeTemplate(QStringLiteral("t"), TREE);
    f().writeTemplate(QStringLiteral("other"), {QStringLiteral("Abc elsewhere")});
    return f().startOn(QStringLiteral("t"), more);
}

void tst_SearchBox::steps_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("next");

    QTest::newRow("one letter") << QStringList{"b"} << "b" << "Abc" << true;
    QTest::newRow("case ignored") << QStringList{"B"} << "B" << "Abc" << true;
    QTest::newRow("type more, nothing found") << QStringList{"bx"} << "bx" << "" << false;
    QTest::newRow("found again after Backspace") << QStringList{"bx", "<bs>"} << "b" << "Abc" << true;
    QTest::newRow("empty the box keeps the node") << QStringList{"b", "<next>", "<bs>"} << ""
                                                  << "Abc def" << true;
    QTest::newRow("a typed space counts") << QStringList{"abc "} << "abc " << "Abc def" << true;
    QTest::newRow("Search trims") << QStringList{"abc ", "<search>"} << "abc " << "Abc" << true;
    QTest::newRow("Search with a blank box") << QStringList{"   ", "<search>"} << "   " << "" << false;
    QTest::newRow("Search starts at the top") << QStringList{"abc", "<next>", "<search>"} << "abc"
                                              << "Abc" << true;
    QTest::newRow("Next") << QStringList{"abc", "<next>"} << "abc" << "Abc def" << true;
    QTest::newRow("Next into a child") << QStringList{"abc", "<next>", "<next>"} << "abc"
                                       << "deep abc" << true;
    QTest::newRow("Next after the last match") << QStringList{"abc", "<next>", "<next>", "<next>"}
                                               << "abc" << "" << false;
    QTest::newRow("a further Next does nothing")
        << QStringList{"abc", "<next>", "<next>", "<next>", "<next>"} << "abc" << "" << false;
    QTest::newRow("any key starts at the top") << QStringList{"abc", "<next>", "<next>", "<left>"}
                                               << "abc" << "Abc" << true;
    QTest::newRow("root never found") << QStringList{"template"} << "template" << "" << false;
}

void tst_SearchBox::steps()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, box);
    QFETCH(QString, selected);
    QFETCH(bool, next);

    std::unique_ptr<Brindlow> w = startWithTree();
    QVERIFY(w);
    for (const QString &step : steps)
        perform(*w, step);

    QCOMPARE(w->textFieldSearch()->text(), box);
    QCOMPARE(selectedText(*w), selected);
    QCOMPARE(nextEnabled(*w), next);
    QCOMPARE(button(*w, "button_SearchNext")->isEnabled(), next);
    QCOMPARE(f().prompter().count(Kind::Information), 0);
}

void tst_SearchBox::foundNodeGoesToClipboard()
{
    std::unique_ptr<Brindlow> w = startWithTree();
    QVERIFY(w);
    perform(*w, QStringLiteral("site"));
    QCOMPARE(selectedText(*w), QStringLiteral("Site: ") + LINK);
    QCOMPARE(QGuiApplication::clipboard()->text(), LINK);
    // The node found in the child level is shown: its parent was expanded.
    perform(*w, QStringLiteral("<bs>"));
    perform(*w, QStringLiteral("<bs>"));
    perform(*w, QStringLiteral("<bs>"));
    perform(*w, QStringLiteral("<bs>"));
    perform(*w, QStringLiteral("deep"));
    Template *tree = w->templateView();
    QVERIFY(tree->isExpanded(tree->getPathForNode(f().topNode(*w, 2))));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("deep abc"));
}

void tst_SearchBox::furtherNextAfterTheEndDoesNothing()
{
    std::unique_ptr<Brindlow> w = startWithTree();
    QVERIFY(w);
    perform(*w, QStringLiteral("xyz"));
    QCOMPARE(selectedText(*w), QStringLiteral("Xyz"));
    perform(*w, QStringLiteral("<next>"));
    QCOMPARE(selectedText(*w), QString());
    QVERIFY(!nextEnabled(*w));
    // Even the operation itself, reached past the disabled button, finds
    // nothing until a new search starts.
    f().clickNode(*w, f().topNode(*w, 1));
    w->doSearchNextAction();
    QCOMPARE(selectedText(*w), QStringLiteral("Abc"));
    QVERIFY(!nextEnabled(*w));
}

void tst_SearchBox::pastedTextKeepsFirstHundred()
{
    std::unique_ptr<Brindlow> w = startWithTree();
    QVERIFY(w);
    QString text;
    for (int i = 0; text.size() < 101; ++i)
        text += QString::number(i % 10);
    QCOMPARE(text.size(), 101);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w->textFieldSearch(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->textFieldSearch()->text(), text.left(100));
    // Typing into the full box adds nothing.
    QTest::keyClicks(w->textFieldSearch(), QStringLiteral("z"));
    QCOMPARE(w->textFieldSearch()->text(), text.left(100));
    QCOMPARE(selectedText(*w), QString());
    QVERIFY(!nextEnabled(*w));
}

void tst_SearchBox::typingWithoutTemplateDoesNothing()
{
    std::unique_ptr<Brindlow> w = startWithTree({{QStringLiteral("template.name"), QString()}});
    QVERIFY(w);
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::nullopt);
    perform(*w, QStringLiteral("b"));
    QCOMPARE(selectedText(*w), QString());
    QVERIFY(!nextEnabled(*w));
    QCOMPARE(f().prompter().count(Kind::Information), 0);
}

void tst_SearchBox::enterInBox_data()
{
    QTest::addColumn<bool>("enterChoice");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QList<QUrl>>("opened");

    QTest::newRow("Enter choice on") << true << "site" << QList<QUrl>{QUrl(LINK)};
    QTest::newRow("Enter choice off") << false << "site" << QList<QUrl>{};
    QTest::newRow("blank box") << true << "  " << QList<QUrl>{};
}

void tst_SearchBox::enterInBox()
{
    QFETCH(bool, enterChoice);
    QFETCH(QString, box);
    QFETCH(QList<QUrl>, opened);

    std::unique_ptr<Brindlow> w = startWithTree(
        {{QStringLiteral("wantsenter"), enterChoice ? QStringLiteral("true") : QStringLiteral("false")},
         {QStringLiteral("singleclick"), QStringLiteral("false")}});
    QVERIFY(w);
    const bool blank = box.trimmed().isEmpty();
    perform(*w, box);
    // A blank box finds nothing: the link is then selected by hand.
    if (blank) {
        f().clickNode(*w, f().topNode(*w, 3));
        w->textFieldSearch()->setFocus();
    }
    const QString linkNode = QStringLiteral("Site: ") + LINK;
    QCOMPARE(selectedText(*w), linkNode);
    QVERIFY(f().opener().urls().isEmpty());

    QTest::keyClick(w->textFieldSearch(), Qt::Key_Return);

    QCOMPARE(f().opener().urls(), opened);
    // The key's release searched again from the top.
    QCOMPARE(selectedText(*w), blank ? QString() : linkNode);
}

void tst_SearchBox::searchEndsWhenTreeChanges_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("another Template loaded") << "load";
    QTest::newRow("Template reloaded") << "refresh";
    QTest::newRow("sorted display") << "sort";
    QTest::newRow("node deleted") << "delete";
    QTest::newRow("child added") << "add";
    QTest::newRow("node moved") << "move";
}

void tst_SearchBox::searchEndsWhenTreeChanges()
{
    QFETCH(QString, change);

    std::unique_ptr<Brindlow> w = startWithTree();
    QVERIFY(w);
    Template *tree = w->templateView();
    perform(*w, QStringLiteral("abc"));
    QCOMPARE(selectedText(*w), QStringLiteral("Abc"));
    QVERIFY(nextEnabled(*w));

    if (change == QLatin1String("load")) {
        w->templatesList()->selectName(QStringLiteral("other"));
        QCOMPARE(tree->getTemplateName(), std::optional<QString>(QStringLiteral("other")));
    } else if (change == QLatin1String("refresh")) {
        tree->reloadTemplateUsingWorker();
    } else if (change == QLatin1String("sort")) {
        w->command(QStringLiteral("action_WantsSort"))->trigger();
    } else if (change == QLatin1String("delete")) {
        w->command(QStringLiteral("action_DeleteNode"))->trigger();
        QCOMPARE(tree->getRoot()->childCount(), 3);
    } else if (change == QLatin1String("add")) {
        f().prompter().queueText(QStringLiteral("abc new"));
        w->command(QStringLiteral("action_AddChild"))->trigger();
    } else if (change == QLatin1String("move")) {
        w->command(QStringLiteral("action_MoveDown"))->trigger();
    }

    QVERIFY(!nextEnabled(*w));
    QVERIFY(!button(*w, "button_SearchNext")->isEnabled());
    // Whatever the change selected stays; the walk of the old tree never
    // goes on, not even through the operation itself.
    const QString before = selectedText(*w);
    w->doSearchNextAction();
    QCOMPARE(selectedText(*w), before);
    QVERIFY(!nextEnabled(*w));

    // A new search walks the tree shown now.
    perform(*w, QStringLiteral("<bs>"));
    QVERIFY(nextEnabled(*w));
    const Node_Markable *found = tree->getSelectedNode();
    QVERIFY(found);
    QVERIFY(found->getText().contains(QStringLiteral("ab"), Qt::CaseInsensitive));
    QCOMPARE(found->root(), tree->getRoot());
}

void tst_SearchBox::changedTextKeepsTheWalk()
{
    std::unique_ptr<Brindlow> w = startWithTree();
    QVERIFY(w);
    perform(*w, QStringLiteral("abc"));
    QCOMPARE(selectedText(*w), QStringLiteral("Abc"));
    // An edit changes a text in place: every node stays where it was, so the
    // walk goes on after the node found last.
    f().prompter().queueText(QStringLiteral("Abc edited"));
    w->command(QStringLiteral("action_EditNode"))->trigger();
    QCOMPARE(f().topNode(*w, 1)->getText(), QStringLiteral("Abc edited"));
    QVERIFY(nextEnabled(*w));
    perform(*w, QStringLiteral("<next>"));
    QCOMPARE(selectedText(*w), QStringLiteral("Abc def"));
}


// The box ignores case as the Boolean search does: both sides lower-cased
// with the user's locale, not folded.
void tst_SearchBox::caseFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");

    // "İ" lower-cases to "i" and a combining dot.
    QTest::newRow("i finds İstanbul") << "en_US" << "i" << "İstanbul";
    // The long s is a small letter already, not "s".
    QTest::newRow("ſ misses Dose") << "en_US" << "ſ" << "";
    QTest::newRow("DOSE finds Dose") << "en_US" << "DOSE" << "Dose";
    QTest::newRow("dotless ı misses ILIK") << "en_US" << "ı" << "";
    // In Turkish "I" is the capital of "ı", "İ" that of "i".
    QTest::newRow("Turkish ı finds ILIK") << "tr_TR" << "ı" << "ILIK";
    QTest::newRow("Turkish I finds ILIK") << "tr_TR" << "I" << "ILIK";
    QTest::newRow("Turkish i finds İstanbul") << "tr_TR" << "i" << "İstanbul";
    QTest::newRow("Turkish ik misses ILIK") << "tr_TR" << "ik" << "";
    QTest::newRow("Turkish DOSE finds Dose") << "tr_TR" << "DOSE" << "Dose";
}

void tst_SearchBox::caseFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, selected);

    QLocale::setDefault(QLocale(locale));
    f().writeTemplate(QStringLiteral("t"),
                      {QStringLiteral("Dose"), QStringLiteral("İstanbul"), QStringLiteral("ILIK")});
    std::unique_ptr<Brindlow> w = f().startOn(QStringLiteral("t"));
    QVERIFY(w);
    QLineEdit *box = w->textFieldSearch();
    // Typed key by key with its text, as a keyboard of that language does.
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);

    QCOMPARE(box->text(), typed);
    QCOMPARE(selectedText(*w), selected);
    QCOMPARE(nextEnabled(*w), !selected.isEmpty());
}

QTEST_MAIN(tst_SearchBox)
#include "tst_SearchBox.moc"
