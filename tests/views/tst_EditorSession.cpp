#include "TemplateEditor.h"

#include "Loc.h"
#include "LabelHandler.h"
#include "ModelServices.h"
#include "MyLogger.h"
#include "NodeTreeModel.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TestHome.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TestTrees.h"
#include "TextArea_Editor.h"
#include "TextField_Limited.h"
#include "ThinScrollPane.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QThread>

#include <memory>
#include <unistd.h>

using Kind = ScriptedPrompter::Kind;

class tst_EditorSession : public QObject
{
    Q_OBJECT

private:
    // No settings, texts, log file or model services left from another test.
    static void forgetState()
    {
        ModelServices::uninstall();
        Prefs::setMap(std::nullopt);
        LabelHandler::reset();
        MyLogger::setLogFile(std::nullopt);
    }
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<ThinScrollPane> m_pane; // owns the view
    Template *m_view = nullptr;
    std::unique_ptr<TemplateEditor> m_editor;

    QString folder() const { return m_home->filePath(QStringLiteral("Templates")); }
    QString templateFile(const QString &name) const { return folder() + QLatin1Char('/') + name + ".txt"; }
    QString backupFile(const QString &name) const
    {
        return Loc::getDataFolder() + QStringLiteral("/~") + name + ".txt";
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(m_home->writeFile(QStringLiteral("Templates/") + name + ".txt", bytes));
    }
    QByteArray read(const QString &name) const
    {
        return m_home->readFile(QStringLiteral("Templates/") + name + ".txt");
    }
    static QByteArray readPath(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    TextArea_Editor *area() const { return m_editor->getTextArea(); }
    // Opens the editor on the Template as the main window's Edit does.
    void open(const QString &name)
    {
        QVERIFY(m_view->loadTemplateUsingWorker(name));
        m_editor->requestEditTemplate();
        QVERIFY(m_editor->isVisible());
        QVERIFY(m_editor->isSessionOpen());
    }
    // Replaces the whole text as a user would (select all, type).
    void typeText(const QString &text)
    {
        area()->selectAll();
        area()->insertPlainText(text);
        QVERIFY(area()->hasChanged());
    }
    QStringList topTexts() const
    {
        QStringList texts;
        for (int i = 0; i < m_view->getRoot()->childCount(); ++i)
            texts << m_view->getRoot()->childAt(i)->getText();
        return texts;
    }
    static bool runningAsRoot() { return ::geteuid() == 0; }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        forgetState();
        ModelServices::install();
        QDir().mkpath(folder());
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder()},
                                 {QStringLiteral("wantssort"), QStringLiteral("false")}});
        MyLogger logger; // points the log into the temporary home
        m_prompter = std::make_unique<ScriptedPrompter>();
        m_view = new Template;
        m_pane.reset(m_view->getScrollPane());
        m_editor = std::make_unique<TemplateEditor>(m_view);
    }

    void cleanup()
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        TemplateSaveQueue::instance().setWriter({});
        QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_editor.reset();
        m_pane.reset();
        m_view = nullptr;
        m_prompter.reset();
        m_home.reset();
        forgetState();
    }

    void startsHiddenWithItsBounds_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QRect>("bounds");
        QTest::newRow("stored") << "700" << "30" << QRect(30, 400, 700, 400);
        QTest::newRow("unparsable") << "wide" << " 3" << QRect(0, 400, 600, 400);
        QTest::newRow("missing") << QString() << QString() << QRect(0, 400, 600, 400);
    }

    void startsHiddenWithItsBounds()
    {
        QFETCH(QString, width);
        QFETCH(QString, x);
        QFETCH(QRect, bounds);
        if (!width.isNull())
            Prefs::put(QStringLiteral("editor.width"), width);
        if (!x.isNull())
            Prefs::put(QStringLiteral("editor.x"), x);
        TemplateEditor editor(m_view);
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.windowTitle(), QStringLiteral("Editor"));
        QCOMPARE(QRect(editor.pos(), editor.size()), bounds);
    }

    // The backup is the file's bytes exactly, whatever line ends, tabs,
    // byte-order mark or trailing blank lines it holds.
    void openTakesByteIdenticalBackup()
    {
        const QByteArray bytes("\xEF\xBB\xBFTop\r\n\tTab\r\n  Two [a\r\nb]\n\xE2\x80\xA8x\n\n\n");
        write("Mail", bytes);
        QFile::remove(backupFile("Mail"));
        open("Mail");
        QCOMPARE(readPath(backupFile("Mail")), bytes);
        QCOMPARE(read("Mail"), bytes);
        QCOMPARE(m_editor->windowTitle(), QStringLiteral("Mail.txt"));
        QCOMPARE(m_editor->getCurrentFile(), std::optional<QString>(templateFile("Mail")));
        QVERIFY(!area()->hasChanged());
        QCOMPARE(area()->document()->blockCount(), 8); // seven lines and the empty one after them
    }

    void openReplacesAnOlderBackup()
    {
        write("Mail", "new\n");
        QVERIFY(m_home->writeFile(QStringLiteral("Brindlow/Data/~Mail.txt"), "old backup\n"));
        open("Mail");
        QCOMPARE(readPath(backupFile("Mail")), QByteArray("new\n"));
    }

    void doneWritesTheTextAndRemovesTheBackup()
    {
        write("Mail", "A\n");
        open("Mail");
        typeText(QStringLiteral("A\n B\nC"));
        QSignalSpy ended(m_editor.get(), &TemplateEditor::sessionEnded);
        QVERIFY(m_editor->requestDone());
        QCOMPARE(read("Mail"), QByteArray("A\n B\nC\n"));
        QVERIFY(!QFileInfo::exists(backupFile("Mail")));
        QVERIFY(!m_editor->isVisible());
        QVERIFY(!m_editor->isSessionOpen());
        QCOMPARE(m_editor->windowTitle(), QStringLiteral("Editor"));
        QCOMPARE(m_editor->getText(), QString());
        QCOMPARE(ended.count(), 1);
        // The tree follows.
        QCOMPARE(topTexts(), QStringList({"A", "C"}));
        // The bounds reached the settings file.
        QVERIFY(QFileInfo::exists(Loc::getPrefsFile()));
        QCOMPARE(Prefs::get(QStringLiteral("editor.width")), std::optional<QString>(QString::number(m_editor->width())));
        QCOMPARE(m_prompter->requests().size(), 0);
    }

    // Saving: tabs become one space, carriage returns go, a final line break
    // adds no empty line, line separators stay inside their line.
    void savedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("tab") << "a\tb\n\tc" << QByteArray("a b\n c\n");
        QTest::newRow("final line break") << "a\n" << QByteArray("a\n");
        QTest::newRow("trailing empty lines") << "a\n\n\n" << QByteArray("a\n\n\n");
        QTest::newRow("carriage returns") << "x\r\ny\r" << QByteArray("x\ny\n");
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << QByteArray("a\xE2\x80\xA8" "b\n");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("not normalised") << "  deep\n\n\ntop" << QByteArray("  deep\n\n\ntop\n");
    }

    void savedText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, file);
        write("Mail", "old\n");
        open("Mail");
        typeText(text.isEmpty() ? QStringLiteral("x") : text);
        if (text.isEmpty())
            area()->clear();
        QVERIFY(m_editor->requestDone());
        QCOMPARE(read("Mail"), file);
    }

    void cancelAfterTypingRestoresTheBytes()
    {
        const QByteArray bytes("One\r\n\tTwo\r\n\r\n");
        write("Mail", bytes);
        open("Mail");
        typeText(QStringLiteral("changed"));
        QVERIFY(m_editor->requestCancel());
        QCOMPARE(read("Mail"), bytes);
        QVERIFY(!QFileInfo::exists(backupFile("Mail")));
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(topTexts(), QStringList({"One"}));
        QCOMPARE(m_editor->getText(), QStringLiteral("changed")); // kept until the next session
    }

    void normalizeThenCancel()
    {
        const QByteArray bytes("before\n");
        write("Mail", bytes);
        open("Mail");
        Prefs::put(QStringLiteral("wantssort"), QStringLiteral("true"));
        typeText(QStringLiteral("Top\n   Child\n\n\n"));
        QVERIFY(m_editor->requestNormalize());
        QCOMPARE(m_editor->getText(), QStringLiteral("Top\n Child\n"));
        QCOMPARE(read("Mail"), QByteArray("Top\n   Child\n\n\n"));
        QCOMPARE(Prefs::get(QStringLiteral("wantssort")), std::optional<QString>(QStringLiteral("false")));
        QCOMPARE(TestTrees::shape(m_view->getRoot()), QStringList({"1:Top", "2:Child"}));
        QVERIFY(!area()->hasChanged());
        QVERIFY(m_editor->isVisible());
        QCOMPARE(readPath(backupFile("Mail")), bytes);

        QVERIFY(m_editor->requestCancel());
        QCOMPARE(read("Mail"), bytes);
        QCOMPARE(TestTrees::shape(m_view->getRoot()), QStringList({"1:before"}));
    }

    // No question, and no restore: the tree saves made during the session
    // are what the file should hold.
    void unchangedSessionEndsWithoutQuestionOrRestore()
    {
        write("Mail", "A\n");
        open("Mail");
        m_view->treeModel()->appendNode(m_view->getRoot(), std::make_unique<Node_Markable>(QStringLiteral("B")));
        m_view->saveTreeUsingWorker();
        m_editor->updateEditorIfVisible(m_view->getRoot());
        QCOMPARE(m_editor->getText(), QStringLiteral("A\n\nB\n"));

        QSignalSpy ended(m_editor.get(), &TemplateEditor::sessionEnded);
        m_editor->requestSaveOrNotIfVisible();
        QCOMPARE(m_prompter->count(Kind::YesNo), 0);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(read("Mail"), QByteArray("A\n\nB\n"));
        QVERIFY(!QFileInfo::exists(backupFile("Mail")));
    }

    void saveQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("yes saves") << true << QByteArray("typed\n");
        QTest::newRow("no restores") << false << QByteArray("A\n");
    }

    void saveQuestion()
    {
        QFETCH(bool, yes);
        QFETCH(QByteArray, file);
        write("Mail", "A\n");
        open("Mail");
        typeText(QStringLiteral("typed"));
        m_prompter->queueYesNo(yes);
        m_editor->requestSaveOrNotIfVisible();
        QCOMPARE(m_prompter->count(Kind::YesNo), 1);
        const ScriptedPrompter::Request asked = m_prompter->last(Kind::YesNo);
        QCOMPARE(asked.title, QStringLiteral("Save Template"));
        QCOMPARE(asked.text, QStringLiteral("Mail Save changed Template?"));
        QCOMPARE(asked.parent.data(), static_cast<QWidget *>(m_editor.get()));
        QCOMPARE(read("Mail"), file);
        QVERIFY(!m_editor->isVisible());
        QVERIFY(!QFileInfo::exists(backupFile("Mail")));
    }

    void closingRunsDone()
    {
        write("Mail", "A\n");
        open("Mail");
        typeText(QStringLiteral("closed\n"));
        QVERIFY(m_editor->close());
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(read("Mail"), QByteArray("closed\n"));
        QVERIFY(!QFileInfo::exists(backupFile("Mail")));
        QCOMPARE(m_prompter->count(Kind::YesNo), 0);
    }

    // The file is never left without its text and its backup: the window,
    // the text and the backup stay, and the user is told.
    void failingSaveKeepsTextWindowAndBackup_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("queue reports failure") << false;
        QTest::newRow("read-only folder") << true;
    }

    void failingSaveKeepsTextWindowAndBackup()
    {
        QFETCH(bool, readOnlyFolder);
        if (readOnlyFolder && runningAsRoot())
            QSKIP("root writes into read-only folders");
        const QByteArray bytes("A\n");
        write("Mail", bytes);
        open("Mail");
        typeText(QStringLiteral("precious"));
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        else
            TemplateSaveQueue::instance().setWriter([](const QString &, const QStringList &) { return false; });

        QVERIFY(!m_editor->requestDone());
        QVERIFY(!m_editor->close());
        QVERIFY(m_editor->isVisible());
        QVERIFY(m_editor->isSessionOpen());
        QCOMPARE(m_editor->getText(), QStringLiteral("precious"));
        QCOMPARE(readPath(backupFile("Mail")), bytes);
        QCOMPARE(read("Mail"), bytes);
        QCOMPARE(m_prompter->count(Kind::Information), 2);
        QCOMPARE(m_prompter->last(Kind::Information).text, QStringLiteral("Can't save ") + templateFile("Mail"));

        // Normalize refuses the same way and leaves the text alone.
        QVERIFY(!m_editor->requestNormalize());
        QCOMPARE(m_editor->getText(), QStringLiteral("precious"));

        // Once the disk takes it again, Done goes through.
        TemplateSaveQueue::instance().setWriter({});
        QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(m_editor->requestDone());
        QCOMPARE(read("Mail"), QByteArray("precious\n"));
        QVERIFY(!QFileInfo::exists(backupFile("Mail")));
    }

    // A tree save asked for before Done is still being written when Done
    // saves: the file must end with Done's text, not the tree's.
    void pendingTreeSaveNeverOverwritesDone()
    {
        write("Mail", "A\n");
        open("Mail");
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        // The tree save waits until Done's save is queued behind it.
        queue.setWriter([&queue](const QString &path, const QStringList &lines) {
            if (lines.contains(QStringLiteral("tree"))) {
                const QDeadlineTimer deadline(20000);
                while (queue.pendingCount() < 2 && !deadline.hasExpired())
                    QThread::yieldCurrentThread();
            }
            return TemplateSaveQueue::writeTemplate(path, lines);
        });
        m_view->getRoot()->childAt(0)->setText(QStringLiteral("tree"));
        m_view->saveTreeUsingWorker();
        typeText(QStringLiteral("editor text"));
        QVERIFY(m_editor->requestDone());
        queue.waitUntilIdle();
        QCOMPARE(read("Mail"), QByteArray("editor text\n"));
    }

    // The same for Cancel: the restored bytes are the last write.
    void pendingTreeSaveNeverOverwritesCancel()
    {
        write("Mail", "A\n");
        open("Mail");
        m_view->getRoot()->childAt(0)->setText(QStringLiteral("tree"));
        m_view->saveTreeUsingWorker();
        typeText(QStringLiteral("x"));
        QVERIFY(m_editor->requestCancel());
        TemplateSaveQueue::instance().waitUntilIdle();
        QCOMPARE(read("Mail"), QByteArray("A\n"));
    }

    // After the main window switched to another Template, the session still
    // belongs to the file it was opened on.
    void templateSwitchEndsTheSessionOnTheOriginalFile()
    {
        write("Mail", "A\n");
        write("Other", "O\n");
        open("Mail");
        typeText(QStringLiteral("for mail"));
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("Other")));
        // A node command on the other Template does not reach this session.
        m_editor->updateEditorIfVisible(m_view->getRoot());
        QCOMPARE(m_editor->getText(), QStringLiteral("for mail"));
        m_prompter->queueYesNo(true);
        m_editor->requestSaveOrNotIfVisible();
        QCOMPARE(read("Mail"), QByteArray("for mail\n"));
        QCOMPARE(read("Other"), QByteArray("O\n"));
        QCOMPARE(topTexts(), QStringList({"O"}));
    }

    void normalizeWhileTheViewShowsAnotherTemplate()
    {
        write("Mail", "A\n");
        write("Other", "O\n");
        open("Mail");
        typeText(QStringLiteral("M\n\n   m"));
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("Other")));
        QVERIFY(m_editor->requestNormalize());
        QCOMPARE(m_editor->getText(), QStringLiteral("M\n m\n"));
        QCOMPARE(topTexts(), QStringList({"O"}));
        QVERIFY(m_editor->requestDone());
        QCOMPARE(read("Mail"), QByteArray("M\n m\n"));
        QCOMPARE(read("Other"), QByteArray("O\n"));
    }

    void editAgainKeepsTheTypingOfTheOpenSession()
    {
        write("Mail", "A\n");
        open("Mail");
        typeText(QStringLiteral("typing"));
        m_editor->requestEditTemplate();
        QCOMPARE(m_editor->getText(), QStringLiteral("typing"));
        QVERIFY(area()->hasChanged());
        QCOMPARE(readPath(backupFile("Mail")), QByteArray("A\n"));
    }

    // A failed backup leaves no older "~" file that a Cancel could restore.
    void failedBackupRemovesTheOldOneAndRestoresNothing()
    {
        QVERIFY(m_home->writeFile(QStringLiteral("Brindlow/Data/~Mail.txt"), "stale\n"));
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("Mail"))); // no file yet
        m_editor->requestEditTemplate();
        QVERIFY(m_editor->isSessionOpen());
        QVERIFY(!QFileInfo::exists(backupFile("Mail")));
        typeText(QStringLiteral("typed"));
        QVERIFY(m_editor->requestNormalize());
        QVERIFY(m_editor->requestCancel());
        QCOMPARE(read("Mail"), QByteArray("typed\n"));
        QVERIFY(!QFileInfo::exists(backupFile("Mail")));
    }

    void backupThatCannotBeWritten()
    {
        write("Mail", "A\n");
        // The data folder is a file: no backup can go there.
        QVERIFY(m_home->writeFile(QStringLiteral("Brindlow/Data"), "not a folder"));
        open("Mail");
        typeText(QStringLiteral("typed"));
        QVERIFY(m_editor->requestCancel());
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(read("Mail"), QByteArray("A\n"));
    }

    // The Template is there but its backup can't be written over an older
    // one: the older one never passes for this session's, so Cancel
    // restores nothing and the file keeps what the session wrote.
    void failedBackupOverAnOlderOne_data()
    {
        QTest::addColumn<bool>("readOnlyDataFolder"); // else a link into nowhere
        QTest::newRow("old backup is a link into a missing folder") << false;
        QTest::newRow("read-only data folder") << true;
    }

    void failedBackupOverAnOlderOne()
    {
        QFETCH(bool, readOnlyDataFolder);
        if (readOnlyDataFolder && runningAsRoot())
            QSKIP("root writes into read-only folders");
        write("Mail", "A\n");
        const QString data = Loc::getDataFolder();
        QVERIFY(QDir().mkpath(data));
        if (readOnlyDataFolder) {
            QVERIFY(m_home->writeFile(QStringLiteral("Brindlow/Data/~Mail.txt"), "stale\n"));
            QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            QVERIFY(QFile::link(m_home->filePath(QStringLiteral("nowhere/~Mail.txt")), backupFile("Mail")));
        }

        open("Mail");
        if (!readOnlyDataFolder)
            QVERIFY(!QFileInfo(backupFile("Mail")).isSymLink());
        typeText(QStringLiteral("typed"));
        QVERIFY(m_editor->requestNormalize());
        QVERIFY(m_editor->requestCancel());
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(read("Mail"), QByteArray("typed\n"));
    }

    void unreadableTemplateOpensNoSession()
    {
        write("Mail", "A\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("Mail")));
        QVERIFY(QFile::remove(templateFile("Mail")));
        QVERIFY(QDir().mkpath(templateFile("Mail")));
        m_editor->requestEditTemplate();
        QVERIFY(!m_editor->isVisible());
        QVERIFY(!m_editor->isSessionOpen());
        QCOMPARE(m_prompter->last(Kind::Information).text, QStringLiteral("Can't load ") + templateFile("Mail"));
        QVERIFY(QFileInfo(templateFile("Mail")).isDir());
    }

    // Deleted behind the editor's back: Done puts the user's text there,
    // Cancel the bytes from the start.
    void templateDeletedWhileOpen_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("done") << true << QByteArray("typed\n");
        QTest::newRow("cancel") << false << QByteArray("A\r\n");
    }

    void templateDeletedWhileOpen()
    {
        QFETCH(bool, done);
        QFETCH(QByteArray, file);
        write("Mail", "A\r\n");
        open("Mail");
        QVERIFY(QFile::remove(templateFile("Mail")));
        typeText(QStringLiteral("typed"));
        QVERIFY(done ? m_editor->requestDone() : m_editor->requestCancel());
        QCOMPARE(read("Mail"), file);
        QVERIFY(!QFileInfo::exists(backupFile("Mail")));
    }

    void closeLeavesTheBackup()
    {
        write("Mail", "A\n");
        open("Mail");
        typeText(QStringLiteral("x"));
        m_editor->requestClose();
        QVERIFY(!m_editor->isVisible());
        QVERIFY(!m_editor->isSessionOpen());
        QCOMPARE(readPath(backupFile("Mail")), QByteArray("A\n"));
        QCOMPARE(read("Mail"), QByteArray("A\n"));
        // Nothing of a closed session is written later.
        QVERIFY(m_editor->requestDone());
        QCOMPARE(read("Mail"), QByteArray("A\n"));
    }

    void nodeCommandRefreshesTheText()
    {
        write("Mail", "A\n B\n");
        open("Mail");
        typeText(QStringLiteral("lost typing"));
        m_view->treeModel()->appendNode(m_view->getRoot(), std::make_unique<Node_Markable>(QStringLiteral("C")));
        m_view->saveTreeUsingWorker();
        m_editor->updateEditorIfVisible(m_view->getRoot());
        QCOMPARE(m_editor->getText(), QStringLiteral("A\n B\n\nC\n"));
        QVERIFY(!area()->hasChanged());
    }

    // The selected node's line is marked; a bracket comment over three lines
    // counts as one node.
    void marksTheSelectedNodesLine_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("line");
        QTest::newRow("first") << "A" << "A";
        QTest::newRow("multi-line comment") << "B [x\ny\nz]" << " B [x";
        QTest::newRow("after the comment") << "C" << " C";
        QTest::newRow("after a blank line") << "D" << "D";
    }

    void marksTheSelectedNodesLine()
    {
        QFETCH(QString, node);
        QFETCH(QString, line);
        write("Mail", "A\n B [x\ny\nz]\n C\n\nD\n");
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("Mail")));
        m_view->setSelectedNode(TestTrees::find(m_view->getRoot(), node));
        QVERIFY(m_view->getSelectedNode());
        m_editor->requestEditTemplate();
        QCOMPARE(area()->textCursor().selectedText(), line);
        // The field holds one line: line breaks show as spaces.
        QCOMPARE(m_editor->searchField()->text(), QString(node).replace(u'\n', u' '));
    }

    void noSelectionPutsTheCaretAtTheEnd()
    {
        write("Mail", "A\nB\n");
        open("Mail");
        QVERIFY(!area()->textCursor().hasSelection());
        QCOMPARE(area()->textCursor().position(), area()->document()->characterCount() - 1);
        QCOMPARE(m_editor->searchField()->text(), QString());
    }

    void helpers()
    {
        QCOMPARE(TemplateEditor::getBackspaces(QStringLiteral("ab\r\n\n")), 3);
        QCOMPARE(TemplateEditor::getBackspaces(QStringLiteral("a\nb")), 0);
        QCOMPARE(TemplateEditor::getScratchFile(QStringLiteral("/x/Mail.txt")), backupFile("Mail"));
        QVERIFY(TemplateEditor::isEmpty(std::nullopt));
        QVERIFY(TemplateEditor::isEmpty(QStringLiteral(" \t\n")));
        QVERIFY(!TemplateEditor::isEmpty(QStringLiteral(" a ")));
    }

    // A 100k-line Template opens, marks its last node and saves unchanged.
    void largeTemplate()
    {
        QByteArray bytes;
        for (int i = 0; i < 100000; ++i)
            bytes += QByteArray(i % 40, ' ') + "n" + QByteArray::number(i) + '\n';
        write("Big", bytes);
        QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("Big")));
        m_view->setSelectedNode(TestTrees::find(m_view->getRoot(), QStringLiteral("n99999")));
        m_editor->requestEditTemplate();
        QCOMPARE(area()->textCursor().selectedText(), QString(99999 % 40, u' ') + "n99999");
        area()->insertPlainText(area()->textCursor().selectedText()); // a change that keeps the text
        QVERIFY(m_editor->requestDone());
        QCOMPARE(read("Big"), bytes);
    }
};

QTEST_MAIN(tst_EditorSession)
#include "tst_EditorSession.moc"
