/*
 * Drives the Rename Template question and command against a SatellitesFixture, which holds a
 * Templates Folder on disk and a scripted prompter that answers questions from a queue and records
 * every request. The loop tests call getRevisedName directly and check each recorded question
 * (kind, title, parent, lines, initial text) against a one-letter code per question. The command
 * tests call handleRenameTemplateRequest with the fixture's list, a null second argument and a
 * callable, then check the files, the list selection and the view. Answers have to be queued
 * before the call. The tests show that a question asked with the queue empty is read as cancelled.
 */
#include "RevisedNameGui.h"
#include "SatellitesFixture.h"

#include "ImmutableFiles.h"

#include "Prefs.h"
#include "PrintableText.h"
#include "Template.h"
#include "TemplatesList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using Answers = QList<std::optional<QString>>;
// An empty optional in the list is answered as a cancel of the line question. The metatype
// declaration lets a QTest data column hold this list type.
Q_DECLARE_METATYPE(Answers)

class tst_RenameTemplate : public QObject
{
    Q_OBJECT

private slots:
    void loop_data();
    void loop();
    void templateExistsNeedsAFolder();
    void commandRenames();
    void commandWithNothingSelected();
    void commandNeverOverwritesALateName();
    void commandCancelledChangesNothing();
    // Each _data slot fills a table, and QTest runs the slot of the same name once per row,
    // fetching the columns with QFETCH.
    void commandRefusalSaysWhyAndKeepsTheName_data();
    void commandRefusalSaysWhyAndKeepsTheName();
    void commandRenamesTheExactFile_data();
    void commandRenamesTheExactFile();
    void commandRefusedByTheFolderIsTold();
};

// Each row gives the answers in queue order, the name getRevisedName must return (empty for none),
// and one code letter per question expected. The old name is always Notes, and loop() also creates
// Other, so Other counts as taken.
void tst_RenameTemplate::loop_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<std::optional<QString>>("result");
    // Per question: "o" original, "e" name exists, "r" refused.
    QTest::addColumn<QString>("questions");
    // A disengaged optional, queued where the row's user cancels.
    const std::optional<QString> cancel;
    QTest::newRow("new name") << Answers{"Work"} << std::optional<QString>("Work") << "o";
    QTest::newRow("trimmed") << Answers{"  Work \t"} << std::optional<QString>("Work") << "o";
    // Other exists, so a second question with the 'e' lines follows, and the free name Work is
    // then returned.
    QTest::newRow("taken, then free") << Answers{"Other", "Work"} << std::optional<QString>("Work") << "oe";
    QTest::newRow("taken, then cancel") << Answers{"Other", cancel} << std::optional<QString>() << "oe";
    // An answer equal to the old name returns nothing and asks no second question. The next row
    // shows that the comparison is made after trimming.
    QTest::newRow("unchanged") << Answers{"Notes"} << std::optional<QString>() << "o";
    QTest::newRow("unchanged after trimming") << Answers{" Notes "} << std::optional<QString>() << "o";
    // A blank answer trims to an empty name, which returns nothing at once. It is not refused and
    // asked again.
    QTest::newRow("blank") << Answers{"   "} << std::optional<QString>() << "o";
    QTest::newRow("empty") << Answers{""} << std::optional<QString>() << "o";
    QTest::newRow("cancel") << Answers{cancel} << std::optional<QString>() << "o";
    // A slash gets an 'r' question quoting the refused name, and the next answer is checked
    // afresh.
    QTest::newRow("path, then a name") << Answers{"sub/Work", "Work"} << std::optional<QString>("Work") << "or";
    QTest::newRow("backslash, then cancel") << Answers{"a\\b", cancel} << std::optional<QString>() << "or";
    // Three questions are asked: ".." and "." are both refused, then Work is accepted.
    QTest::newRow("parent, dot, then a name") << Answers{"..", ".", "Work"}
                                              << std::optional<QString>("Work") << "orr";
    QTest::newRow("control character inside") << Answers{QStringLiteral("a\tb"), cancel}
                                               << std::optional<QString>() << "or";
    // U+0085 is a C1 control code point. It is refused like the tab in the row above.
    QTest::newRow("C1 control character") << Answers{QStringLiteral("a\u0085b"), cancel}
                                          << std::optional<QString>() << "or";
    // The comparison with the old name is case-sensitive. "notes" counts as a new name and is
    // returned, matching templateExists treating "notes" as absent.
    QTest::newRow("changed case is a new name here") << Answers{"notes"} << std::optional<QString>("notes") << "o";
}

// Creates Notes and Other, queues the row's answers and asks to revise Notes with owner as parent.
// It then checks that exactly one request per code letter was recorded, each built as that letter
// requires.
void tst_RenameTemplate::loop()
{
    QFETCH(Answers, answers);
    QFETCH(std::optional<QString>, result);
    QFETCH(QString, questions);
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.writeTemplate("Other", "o\n"));
    for (const std::optional<QString> &answer : answers)
        world.prompter().queueText(answer);
    // Each recorded request's parent is compared with this widget's address, so it has to live
    // through the checks below.
    QWidget owner;
    QCOMPARE(RevisedNameGui(&owner).getRevisedName(QStringLiteral("Notes")), result);

    const QString slash = QStringLiteral("A Template name can't hold / or \\");
    const QString dots = QStringLiteral("A Template name can't be \".\" or \"..\"");
    const QString control = QStringLiteral("A Template name can't hold control characters");
    // Keyed by the refused answer as typed. This supplies the expected reason line of each 'r'
    // question.
    const QHash<QString, QString> reasons{{"sub/Work", slash}, {"a\\b", slash}, {"..", dots}, {".", dots},
                                          {QStringLiteral("a\tb"), control},
                                          {QStringLiteral("a\u0085b"), control}};
    const QList<ScriptedPrompter::Request> asked = world.prompter().requests();
    QCOMPARE(asked.size(), questions.size());
    for (int i = 0; i < asked.size(); ++i) {
        QCOMPARE(asked[i].kind, ScriptedPrompter::Kind::Line);
        QCOMPARE(asked[i].title, QStringLiteral("Rename Template"));
        QCOMPARE(asked[i].parent.data(), &owner);
        QStringList lines;
        // 'o' is the plain first question; 'e' follows a taken name; 'r' follows a refused one.
        if (questions[i] == QLatin1Char('o'))
            lines = QStringList{"Enter new Template name:"};
        else if (questions[i] == QLatin1Char('e'))
            lines = QStringList{"Please enter new name", "Other ", "already exists"};
        else
            lines = QStringList{"Can't rename Template: " + PrintableText::of(*answers[i - 1]),
                                reasons.value(*answers[i - 1]), "Enter new Template name:"};
        QCOMPARE(asked[i].lines, lines);
        // The field starts with the old name; a refused name is offered
        // again as typed, to be corrected.
        const QString initial = questions[i] == QLatin1Char('r') ? *answers[i - 1] : QStringLiteral("Notes");
        QCOMPARE(asked[i].initialText, initial);
    }
    // Asking never touches the files.
    QCOMPARE(world.readFile(world.templatesFolder() + "/Notes.txt"), QByteArray("n\n"));
}

// templateExists matches the exact file name, so a differently cased name is not found. With
// folder.templates set to an empty string it reports false even though Notes.txt is still on disk.
void tst_RenameTemplate::templateExistsNeedsAFolder()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(RevisedNameGui::templateExists("Notes"));
    QVERIFY(!RevisedNameGui::templateExists("notes"));
    Prefs::put(QStringLiteral("folder.templates"), QString());
    QVERIFY(!RevisedNameGui::templateExists("Notes"));
}

// " Work " is trimmed to Work. The callable runs exactly once, and the file, the list selection
// and the view's Template name all move to Work.
void tst_RenameTemplate::commandRenames()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));
    world.prompter().queueText(QStringLiteral(" Work "));
    int editorEnded = 0;
    QCOMPARE(RevisedNameGui::handleRenameTemplateRequest(
                 {world.list(), nullptr, [&] { ++editorEnded; return true; }}),
             true);
    QCOMPARE(editorEnded, 1);
    QVERIFY(!QFileInfo::exists(world.templatesFolder() + "/Notes.txt"));
    QCOMPARE(world.readFile(world.templatesFolder() + "/Work.txt"), QByteArray("n\n"));
    QCOMPARE(world.list()->getSelectedName(), std::optional<QString>("Work"));
    QCOMPARE(world.view()->getTemplateName(), std::optional<QString>("Work"));
}

// The list is loaded but nothing is selected. The command asks no line question, shows a single
// Information message and returns false. An empty callable is accepted here.
void tst_RenameTemplate::commandWithNothingSelected()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    world.list()->loadTemplatesList();
    QVERIFY(!RevisedNameGui::handleRenameTemplateRequest({world.list(), nullptr, {}}));
    QCOMPARE(world.prompter().requests().size(), 1);
    QCOMPARE(world.prompter().last(ScriptedPrompter::Kind::Information).text,
             QStringLiteral("Select a Template first"));
}

// The callable writes Work.txt after the name was judged free. The command must notice this rather
// than rename over the file: it returns false and leaves both files' bytes as they were.
void tst_RenameTemplate::commandNeverOverwritesALateName()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));
    world.prompter().queueText(QStringLiteral("Work"));
    // Work.txt turns up after the name was found free, before the rename.
    auto lateFile = [&] { return world.writeTemplate("Work", "someone else's\n"); };
    // Only one answer was queued, so the repeated question finds the queue empty and is cancelled.
    QVERIFY(!RevisedNameGui::handleRenameTemplateRequest({world.list(), nullptr, lateFile}));
    // Asked again: the name is taken now.
    QCOMPARE(world.prompter().last(ScriptedPrompter::Kind::Line).lines,
             (QStringList{"Can't rename Template: Work", "Work already exists", "Enter new Template name:"}));
    QCOMPARE(world.readFile(world.templatesFolder() + "/Work.txt"), QByteArray("someone else's\n"));
    QCOMPARE(world.readFile(world.templatesFolder() + "/Notes.txt"), QByteArray("n\n"));
}

// Nothing is queued, so the first question is cancelled. The callable is never run, and the file
// and the selection stay on Notes.
void tst_RenameTemplate::commandCancelledChangesNothing()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));
    int editorEnded = 0;
    QVERIFY(!RevisedNameGui::handleRenameTemplateRequest(
        {world.list(), nullptr, [&] { ++editorEnded; return true; }}));
    QCOMPARE(editorEnded, 0); // the editor stays open when nothing is renamed
    QCOMPARE(world.readFile(world.templatesFolder() + "/Notes.txt"), QByteArray("n\n"));
    QCOMPARE(world.list()->getSelectedName(), std::optional<QString>("Notes"));
}

// name is the file on disk, possibly with blanks. twin is a second Template whose name equals the
// trimmed name, or simply another name. Each row checks that the command works on the exact file
// selected.
void tst_RenameTemplate::commandRenamesTheExactFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("twin");
    QTest::addColumn<std::optional<QString>>("answer");  // typed into the field
    QTest::addColumn<std::optional<QString>>("renamed"); // the new file; nothing: no rename
    const std::optional<QString> none;
    QTest::newRow("leading blank") << " Notes" << "Notes" << std::optional<QString>("Work")
                                   << std::optional<QString>("Work");
    QTest::newRow("trailing blank") << "Notes " << "Notes" << std::optional<QString>(" Work ")
                                    << std::optional<QString>("Work");
    // OK on the untouched field: the old name, blanks and all, is no new name.
    QTest::newRow("field untouched") << " Notes" << "Other" << std::optional<QString>(" Notes") << none;
}

// The command's result must be true exactly when a rename is expected. In every row the twin keeps
// its own bytes.
void tst_RenameTemplate::commandRenamesTheExactFile()
{
    QFETCH(QString, name);
    QFETCH(QString, twin);
    QFETCH(std::optional<QString>, answer);
    QFETCH(std::optional<QString>, renamed);
    SatellitesFixture world;
    QVERIFY(world.writeTemplate(name, "mine\n"));
    QVERIFY(world.writeTemplate(twin, "twin\n"));
    QVERIFY(world.selectTemplate(name));
    world.prompter().queueText(answer);
    QCOMPARE(RevisedNameGui::handleRenameTemplateRequest({world.list(), nullptr, {}}), renamed.has_value());
    QCOMPARE(world.prompter().requests().size(), 1);
    // The single question starts with the selected name as stored, with its blanks.
    QCOMPARE(world.prompter().requests().first().initialText, name);
    QCOMPARE(world.readFile(world.templatesFolder() + "/" + twin + ".txt"), QByteArray("twin\n"));
    if (renamed) {
        QVERIFY(!QFileInfo::exists(world.templatesFolder() + "/" + name + ".txt"));
        QCOMPARE(world.readFile(world.templatesFolder() + "/" + *renamed + ".txt"), QByteArray("mine\n"));
        QCOMPARE(world.view()->getTemplateName(), renamed);
    } else {
        QCOMPARE(world.readFile(world.templatesFolder() + "/" + name + ".txt"), QByteArray("mine\n"));
        QCOMPARE(world.list()->getSelectedName(), std::optional<QString>(name));
    }
}

// typed is the refused answer and why is the exact reason line expected beneath it. A
// 300-character name is expected to give "File name too long".
void tst_RenameTemplate::commandRefusalSaysWhyAndKeepsTheName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("why");
    QTest::newRow("x/y") << "x/y" << "A Template name can't hold / or \\";
    QTest::newRow("300 characters") << QString(300, u'n') << "File name too long";
}

// A refused name: the reason on a line of its own, the name as typed in the
// field, then the corrected name renames.
void tst_RenameTemplate::commandRefusalSaysWhyAndKeepsTheName()
{
    QFETCH(QString, typed);
    QFETCH(QString, why);
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));
    // The refused name is queued first, then Work, so the second question accepts Work and the
    // command returns true.
    world.prompter().queueText(typed);
    world.prompter().queueText(QStringLiteral("Work"));
    QVERIFY(RevisedNameGui::handleRenameTemplateRequest({world.list(), nullptr, {}}));
    const QList<ScriptedPrompter::Request> asked = world.prompter().requests();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].lines, (QStringList{"Can't rename Template: " + typed, why, "Enter new Template name:"}));
    QCOMPARE(asked[1].initialText, typed);
    QCOMPARE(world.readFile(world.templatesFolder() + "/Work.txt"), QByteArray("n\n"));
}

// An immutable Templates Folder refuses every name: the message names the
// folder and the rename's reason, and the name is not asked for again.
void tst_RenameTemplate::commandRefusedByTheFolderIsTold()
{
    SatellitesFixture world;
    QVERIFY(world.writeTemplate("Notes", "n\n"));
    QVERIFY(world.selectTemplate("Notes"));
    // ImmutableFiles marks the folder immutable. add fails where that isn't possible, and the test
    // is then skipped.
    ImmutableFiles immutable;
    if (!immutable.add(world.templatesFolder()))
        QSKIP("chattr +i is not available here");
    world.prompter().queueText(QStringLiteral("Work"));
    world.prompter().queueText(QStringLiteral("Other"));
    // Two answers are queued, but a refusal by the folder ends the command after one line
    // question, leaving Other unused.
    QVERIFY(!RevisedNameGui::handleRenameTemplateRequest({world.list(), nullptr, {}}));
    QCOMPARE(world.prompter().count(ScriptedPrompter::Kind::Line), 1);
    QCOMPARE(world.prompter().count(ScriptedPrompter::Kind::Information), 1);
    // The single message has three lines: the rename heading with the old name, the folder that
    // can't be written, and the error text.
    QCOMPARE(world.prompter().last(ScriptedPrompter::Kind::Information).text,
             QStringLiteral("Can't rename Template: Notes\nCan't write to ") + world.templatesFolder()
                 + QStringLiteral("\nOperation not permitted"));
    // The immutable mark is removed first so that the final checks, and anything after them, can
    // work in the folder again.
    QVERIFY(immutable.clear());
    QCOMPARE(world.readFile(world.templatesFolder() + "/Notes.txt"), QByteArray("n\n"));
    QVERIFY(!QFileInfo::exists(world.templatesFolder() + "/Work.txt"));
}

// The .moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(tst_RenameTemplate)
#include "tst_RenameTemplate.moc"
