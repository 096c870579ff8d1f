#include "DialogPrompter.h"
#include "ModalStep.h"
#include "ScriptedPrompter.h"
#include "TextArea_Hilighted.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

using ModalStep::whenModal;

} // namespace

class tst_Prompter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void realByDefault();
    void scriptedInstallsAndRestores();
    void scriptedRecordsAndAnswers();
    void informationBox();
    void yesNo_data();
    void yesNo();
    void widgetBoxHandsTheWidgetBack();
    void askLine_data();
    void askLine();
    void scriptedAskLine();
};

void tst_Prompter::init()
{
    Prompter::setInstance(nullptr);
}

void tst_Prompter::realByDefault()
{
    QCOMPARE(Prompter::installedInstance(), nullptr);
    QVERIFY(dynamic_cast<DialogPrompter *>(Prompter::instance()));
}

void tst_Prompter::scriptedInstallsAndRestores()
{
    {
        ScriptedPrompter outer;
        QCOMPARE(Prompter::instance(), &outer);
        {
            ScriptedPrompter inner;
            QCOMPARE(Prompter::instance(), &inner);
        }
        QCOMPARE(Prompter::instance(), &outer);
    }
    QCOMPARE(Prompter::installedInstance(), nullptr);
}

void tst_Prompter::scriptedRecordsAndAnswers()
{
    ScriptedPrompter prompter;
    QWidget parent;
    Prompter *p = Prompter::instance();

    // Empty queues: No and Cancel.
    QVERIFY(!p->askYesNo(&parent, "Save Template", "a Save changed Template?"));
    QCOMPARE(p->chooseFolder(nullptr, "/x", "Select"), std::nullopt);

    prompter.queueYesNo(true);
    prompter.queueYesNo(false);
    QVERIFY(p->askYesNo(nullptr, "", "Delete a.txt?"));
    QVERIFY(!p->askYesNo(nullptr, "", "Delete b.txt?"));

    p->showInformation(&parent, "Tree must be unsorted");
    QWidget content;
    p->showWidget(&parent, "Locations", &content);

    QCOMPARE(prompter.count(ScriptedPrompter::Kind::YesNo), 3);
    QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
    QCOMPARE(prompter.count(ScriptedPrompter::Kind::Widget), 1);
    const ScriptedPrompter::Request info = prompter.last(ScriptedPrompter::Kind::Information);
    QCOMPARE(info.text, QStringLiteral("Tree must be unsorted"));
    QCOMPARE(info.parent.data(), &parent);
    QCOMPARE(prompter.last(ScriptedPrompter::Kind::YesNo).text, QStringLiteral("Delete b.txt?"));
    QCOMPARE(prompter.requests().constFirst().title, QStringLiteral("Save Template"));
    QCOMPARE(prompter.last(ScriptedPrompter::Kind::Widget).content.data(), &content);
    QCOMPARE(prompter.last(ScriptedPrompter::Kind::Text).kind, ScriptedPrompter::Kind::Information);
    prompter.clear();
    QVERIFY(prompter.requests().isEmpty());
}

void tst_Prompter::informationBox()
{
    DialogPrompter real;
    QWidget owner;
    owner.show();
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QWidget *parentWindow = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        text = box->text();
        format = box->textFormat();
        parentWindow = box->parentWidget();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    real.showInformation(&owner, "Can't load <date> & more");
    QCOMPARE(text, QStringLiteral("Can't load <date> & more"));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(parentWindow, &owner);
    QCOMPARE(icon, QMessageBox::Information);
}

void tst_Prompter::yesNo_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("expected");
    QTest::newRow("yes") << 0 << true;
    QTest::newRow("no") << 1 << false;
    QTest::newRow("escape") << 2 << false;
    QTest::newRow("close control") << 3 << false;
}

void tst_Prompter::yesNo()
{
    QFETCH(int, how);
    QFETCH(bool, expected);
    DialogPrompter real;
    QString title;
    whenModal([&, how](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        QCOMPARE(box->icon(), QMessageBox::Question);
        if (how == 0)
            box->button(QMessageBox::Yes)->click();
        else if (how == 1)
            box->button(QMessageBox::No)->click();
        else if (how == 2)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    QCOMPARE(real.askYesNo(nullptr, "Save Template", "t Save changed Template?"), expected);
    QCOMPARE(title, QStringLiteral("Save Template"));
}

void tst_Prompter::widgetBoxHandsTheWidgetBack()
{
    DialogPrompter real;
    QWidget holder;
    QPointer<TextArea_Hilighted> area = new TextArea_Hilighted(&holder);
    area->setText("locations");
    bool shown = false;
    whenModal([&](QWidget *modal) {
        shown = modal->findChild<TextArea_Hilighted *>() == area.data();
        modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    real.showWidget(nullptr, "File and Folder Locations", area);
    QVERIFY(shown);
    QVERIFY(!area.isNull());
    QCOMPARE(area->parentWidget(), &holder);
}

void tst_Prompter::askLine_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("ok gives the text as typed") << true << std::optional<QString>(" Work ");
    QTest::newRow("cancel gives nothing") << false << std::optional<QString>();
}

void tst_Prompter::askLine()
{
    QFETCH(bool, accept);
    QFETCH(std::optional<QString>, expected);
    DialogPrompter real;
    QStringList labels;
    QString initial;
    whenModal([&, accept](QWidget *modal) {
        auto *field = modal->findChild<QLineEdit *>();
        QVERIFY(field);
        initial = field->text();
        for (const QLabel *label : modal->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                labels << label->text();
        field->setText(QStringLiteral(" Work "));
        auto *box = modal->findChild<QDialogButtonBox *>();
        box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    const QStringList lines{"Please enter new name", "Notes ", "already exists"};
    QCOMPARE(real.askLine(nullptr, "Rename Template", lines, "Notes"), expected);
    QCOMPARE(initial, QStringLiteral("Notes"));
    QCOMPARE(labels.join(u'\n'), lines.join(u'\n'));
}

void tst_Prompter::scriptedAskLine()
{
    ScriptedPrompter prompter;
    prompter.queueText(QStringLiteral("a:b"));
    QCOMPARE(Prompter::instance()->askLine(nullptr, "T", {"one", "two"}, "old"),
             std::optional<QString>("a:b"));
    QCOMPARE(Prompter::instance()->askLine(nullptr, "T", {"one"}, "old"), std::nullopt);
    const ScriptedPrompter::Request request = prompter.last(ScriptedPrompter::Kind::Line);
    QCOMPARE(request.initialText, QStringLiteral("old"));
    QCOMPARE(request.lines, QStringList{"one"});
    QCOMPARE(prompter.count(ScriptedPrompter::Kind::Line), 2);
}

QTEST_MAIN(tst_Prompter)
#include "tst_Prompter.moc"
