/*
 * Checks that a Template the view can't show as it stands (bytes that are not UTF-8, a dangling or
 * looping link, a folder without search permission, a save cut short inside a character) fails the
 * load, leaves the file's bytes untouched, prompts the user, and keeps the previous tree on view.
 * TemplateViewFixture supplies the folder, the view, the tree shape and the log text. init
 * connects a TemplatesList to the view as the main window does, so a name selected in the list
 * loads that Template, and the tests can check that a failed load puts the list's selection back.
 * cleanup restores the folder's permissions before the fixture goes, since one case takes away its
 * search bit.
 */
#include "Template.h"
#include "TemplateViewFixture.h"
#include "TemplatesList.h"
#include "TestTrees.h"

#include "AtomicFileWriter.h"
#include "KilledWrite.h"
#include "Loc.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TemplateSaveQueue.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTest>

#include <unistd.h>

// A Template the program cannot show as it is stays untouched, the user is
// told, and the Templates list keeps naming the Template on view.
class tst_TemplateDamage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemplateViewFixture> m_fixture;
    std::unique_ptr<TemplatesList> m_list;
    // Not owned here; the fixture holds the view.
    Template *m_view = nullptr;

    QString folder() const { return m_fixture->folder(); }
    QString templateFile(const QString &name) const { return m_fixture->templateFile(name); }
    void write(const QString &name, const QByteArray &bytes) { QVERIFY(m_fixture->write(name, bytes)); }
    QByteArray read(const QString &name) const { return m_fixture->read(name); }
    // Shape entries read "depth:text", e.g. "1:G" for top-level G and "2:B" for a child B.
    QStringList shown() const { return m_fixture->shape(); }
    QString logText() const { return m_fixture->logText(); }

private slots:
    void init()
    {
        m_fixture = std::make_unique<TemplateViewFixture>();
        m_view = m_fixture->view();
        m_list = std::make_unique<TemplatesList>(m_view);
        // As the main window does: a selected name loads that Template.
        connect(m_list.get(), &TemplatesList::templateSelected, m_view,
                [this](const QString &name) { m_view->loadTemplateUsingWorker(name); });
    }

    void cleanup()
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        // unseenFileIsAFailedLoad removes the owner's search bit; without it the files inside
        // could not be removed when the fixture is torn down.
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The list goes before the view it was built with.
        m_list.reset();
        m_view = nullptr;
        m_fixture.reset();
    }

    // Latin-1 bytes would be saved back as U+FFFD: the letter gone for good.
    void notUtf8IsAFailedLoad()
    {
        write("good", "G\n");
        // The lone 0xE9 byte is no valid UTF-8.
        write("latin", "Caf\xe9\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("good")));
        ScriptedPrompter prompter;
        QVERIFY(!m_view->loadTemplateUsingWorker(QStringLiteral("latin")));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        // Why, as the log says it, on a line of its own.
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 QStringLiteral("Can't load: latin\nNot UTF-8 text, Template not loaded: ") + templateFile("latin"));
        QVERIFY(logText().contains(QStringLiteral("Not UTF-8 text, Template not loaded: ") + templateFile("latin")));
        QCOMPARE(shown(), QStringList{"1:G"});
        m_view->treeModel()->appendNode(m_view->getRoot(), std::make_unique<Node_Markable>(QStringLiteral("H")));
        QVERIFY(m_view->saveCurrentTree());
        // The save after the failed load goes to "good"; the unreadable file keeps its bytes.
        QCOMPARE(read("latin"), QByteArray("Caf\xe9\n"));
        QCOMPARE(read("good"), QByteArray("G\n\nH\n"));
    }

    // A Template that is a link to a file that is gone: the message says so
    // and names the missing target.
    void brokenLinkSaysItsTargetIsMissing()
    {
        write("good", "G\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("good")));
        // A target one level above the Templates folder, cleaned so the message shows the resolved
        // path; it is never created.
        const QString target = QDir::cleanPath(folder() + QStringLiteral("/../Gone.txt"));
        QVERIFY(QFile::link(target, templateFile("Broken")));
        ScriptedPrompter prompter;
        QVERIFY(!m_view->loadTemplateUsingWorker(QStringLiteral("Broken")));
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 QStringLiteral("Can't load: Broken\nCan't read Template: ") + templateFile("Broken")
                     + QStringLiteral(": the link's target is missing: ") + target);
        QVERIFY(!QFileInfo::exists(target));
    }

    // The file is read in blocks: bad bytes far into it, cut by a block's
    // edge, fail the load as well.
    void notUtf8InALaterBlock()
    {
        write("good", "G\n");
        QByteArray bytes;
        // Lines are added until just under 200 KiB, then cut to 204,799 bytes, so the bad byte
        // lands at offset 204,799, the last byte of the first 200 KiB.
        for (int i = 0; bytes.size() < 200 * 1024 - 1; ++i)
            bytes += (i % 5 ? " child " : "Node ") + QByteArray::number(i) + '\n';
        bytes.truncate(200 * 1024 - 1);
        // 0xC3 needs a continuation byte after it, and 'x' is not one.
        bytes += "\xC3x\nlast\n";
        write("big", bytes);
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("good")));
        ScriptedPrompter prompter;
        QVERIFY(!m_view->loadTemplateUsingWorker(QStringLiteral("big")));
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 QStringLiteral("Can't load: big\nNot UTF-8 text, Template not loaded: ") + templateFile("big"));
        QCOMPARE(shown(), QStringList{"1:G"});
        QVERIFY(m_view->saveCurrentTree());
        // The save went to "good"; "big" keeps every byte.
        QCOMPARE(read("big"), bytes);
    }

    // A kill during a save in place that tore the Template inside a
    // character: the file is no UTF-8 and is not loaded, yet the load claims
    // the version kept from before that save and tells it first, once.
    void cutShortSaveTornInsideACharacterIsToldAtLoad()
    {
        const QByteArray old = numberedLines(300, "old line ");
        QByteArray next;
        // Half of the new bytes ends inside a character.
        for (int count = 100; next.isEmpty() || (next.at(next.size() / 2) & 0xC0) != 0x80; ++count)
            next = numberedLines(count, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xA1\x8C ");
        write("Japanese", old);
        const QString file = templateFile("Japanese");
        // A second name: the save writes in place.
        QCOMPARE(::link(QFile::encodeName(file).constData(),
                        QFile::encodeName(folder() + "/../Japanese link.txt").constData()),
                 0);
        const QString data = Loc::getDataFolder();
        // Runs the atomic write of next into the file with the data folder as its keep folder and
        // expects it to be stopped halfway; the file then starts with the first half of next and
        // differs from it.
        QVERIFY(killedHalfway([&](AtomicFileWriter::Commit commit) {
            commit.keepFolder = data;
            QString message;
            (void)AtomicFileWriter::write(file, next, &message, commit);
        }));
        const QByteArray torn = read("Japanese");
        QVERIFY(torn.startsWith(next.left(next.size() / 2)) && torn != next);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(torn);
        // Confirms the torn bytes fail UTF-8 decoding, so the load fails for that reason.
        QVERIFY(decoder.hasError());
        write("good", "G\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("good")));

        ScriptedPrompter prompter;
        QVERIFY(!m_view->loadTemplateUsingWorker(QStringLiteral("Japanese")));
        // Exactly one cut-short copy exists, holding the old bytes, and no before-save leftover
        // remains, hidden ones included.
        const QStringList copies = QDir(data).entryList({"Japanese.txt.cut-short-save.*"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        const QString copy = QDir(data).filePath(copies.first());
        QCOMPARE(readBytes(copy), old);
        QCOMPARE(QDir(data).entryList({"*.before-save.*"}, QDir::Files | QDir::Hidden), QStringList());
        // Two prompts: the cut-short notice first, then the load failure.
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 2);
        QCOMPARE(prompter.requests().at(0).text,
                 QStringLiteral("A save of this Template was cut short (the program was stopped while it wrote the "
                                "file), so the file may hold parts of two versions: Japanese.txt\n"
                                "Its version from before that save is kept as:\n")
                     + copy);
        QCOMPARE(prompter.requests().at(1).text,
                 QStringLiteral("Can't load: Japanese\nNot UTF-8 text, Template not loaded: ") + file);
        // The failed load leaves the torn file as it was.
        QCOMPARE(read("Japanese"), torn);
        QCOMPARE(shown(), QStringList{"1:G"});
        // Told once.
        QVERIFY(!m_view->loadTemplateUsingWorker(QStringLiteral("Japanese")));
        // The second load adds one prompt, for a total of 3, so the cut-short notice is not
        // repeated.
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 3);
    }

    void byteOrderMarksSurviveASave()
    {
        // Both leading marks must come back byte for byte after a load and a save.
        const QByteArray bytes("\xef\xbb\xbf\xef\xbb\xbfTwo\n One\n");
        write("marks", bytes);
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("marks")));
        QVERIFY(m_view->saveCurrentTree());
        QCOMPARE(read("marks"), bytes);
    }

    // Only a name with nothing behind it is a new, empty Template.
    void unseenFileIsAFailedLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("link loop") << "loop";
        QTest::newRow("folder not searchable") << "no search";
    }

    void unseenFileIsAFailedLoad()
    {
        QFETCH(QString, kind);
        write("good", "G\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("good")));
        if (kind == QLatin1String("dangling")) {
            // A link into a subfolder that does not exist.
            QVERIFY(QFile::link(folder() + "/elsewhere/gone.txt", templateFile("bad")));
        } else if (kind == QLatin1String("loop")) {
            // Two links pointing at each other, so resolving them loops.
            QVERIFY(QFile::link(templateFile("bad"), templateFile("bad2")));
            QVERIFY(QFile::link(templateFile("bad2"), templateFile("bad")));
        } else {
            // Permission bits don't stop root, so the case can't be made.
            if (::geteuid() == 0)
                QSKIP("Permissions do not bind the root user.");
            write("bad", "B\n");
            // Without the owner's search bit, names in the folder can be listed but the files
            // can't be reached.
            QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner));
        }
        ScriptedPrompter prompter;
        QVERIFY(!m_view->loadTemplateUsingWorker(QStringLiteral("bad")));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        const QString told = prompter.last(ScriptedPrompter::Kind::Information).text;
        // The prompt's first line names the Template; the rest must also be in the log and contain
        // the file's path.
        QCOMPARE(told.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Can't load: bad"));
        QVERIFY(logText().contains(told.section(QLatin1Char('\n'), 1)));
        QVERIFY(told.section(QLatin1Char('\n'), 1).contains(templateFile("bad")));
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("good")));
        QCOMPARE(shown(), QStringList{"1:G"});
        // Search permission comes back before the file is read.
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Either the link is still there, or the file keeps its bytes.
        QVERIFY(QFileInfo(templateFile("bad")).isSymLink() || read("bad") == QByteArray("B\n"));
    }

    void missingFileIsStillAnEmptyTemplate()
    {
        ScriptedPrompter prompter;
        // A name with nothing behind it loads as a new empty Template without any prompt.
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("new")));
        QCOMPARE(m_view->getRoot()->getText(), QStringLiteral("<template = new.txt>"));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
    }

    // The list goes back to the Template on view, without loading it again.
    void failedLoadPutsTheListBack()
    {
        write("good", "G\n");
        write("latin", "Caf\xe9\n");
        write("other", "O\n");
        m_list->loadTemplatesList();
        // selectName reaches the view through the lambda connected in init.
        m_list->selectName(QStringLiteral("good"));
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("good")));

        ScriptedPrompter prompter;
        QSignalSpy selected(m_list.get(), &TemplatesList::templateSelected);
        QSignalSpy loaded(m_view, &Template::templateLoaded);
        m_list->selectName(QStringLiteral("latin"));
        // The list returns to "good" later in the event loop, with no second templateSelected and
        // no reload.
        QTRY_COMPARE(m_list->getSelectedName(), std::optional<QString>(QStringLiteral("good")));
        QCOMPARE(selected.count(), 1); // the "latin" selection only
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("good")));
        QCOMPARE(shown(), QStringList{"1:G"});

        // The list works on as before.
        m_list->selectName(QStringLiteral("other"));
        // A selection after the failed one loads as usual.
        QCOMPARE(m_view->getTemplateName(), std::optional<QString>(QStringLiteral("other")));
    }

    void failedFirstLoadLeavesNothingSelected()
    {
        write("latin", "Caf\xe9\n");
        m_list->loadTemplatesList();
        ScriptedPrompter prompter;
        m_list->selectName(QStringLiteral("latin"));
        // With no Template loaded before, the failed load leaves the list with nothing selected.
        QTRY_VERIFY(!m_list->getSelectedName());
        QVERIFY(!m_view->getTemplateName());
    }

    // The tree's in-place editor: "B [note" would take C and D in on reload.
    void inPlaceEditReadsBack()
    {
        write("t", "A\n B\n C\n D\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("t")));
        QVERIFY(m_fixture->show());
        m_view->expandAll();
        Node_Markable *b = TestTrees::find(m_view->getRoot(), QStringLiteral("B"));
        const QModelIndex index = m_view->getPathForNode(b);
        m_view->setCurrentIndex(index);
        m_view->edit(index);
        auto *editor = m_view->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("B [note"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The committed text comes back with its bracket closed, so after save and reload C and D
        // stay separate siblings of B at depth 2.
        QTRY_COMPARE(b->getText(), QStringLiteral("B [B [note]"));
        QVERIFY(m_view->saveCurrentTree());
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("t")));
        QCOMPARE(shown(), QStringList({"1:A", "2:B [B [note]", "2:C", "2:D"}));
    }
};

QTEST_MAIN(tst_TemplateDamage)
#include "tst_TemplateDamage.moc"
