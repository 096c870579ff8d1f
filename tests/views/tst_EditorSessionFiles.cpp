#include "EditorFixture.h"

#include "LinkLayout.h"
#include "Loc.h"
#include "ScriptedPrompter.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TestAcl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <sys/xattr.h>

using Kind = ScriptedPrompter::Kind;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : mode_t(07777);
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// The files an editor session writes: through symbolic links to the file
// the system reaches (the tree's save, the backup, Cancel's restore, Done),
// a backup no more readable than its Template, and no session on bytes
// that are not UTF-8.
class tst_EditorSessionFiles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorFixture> m_f;
    mode_t m_oldMask = 0;

    // The table's layout for the Template "Notes" in the Templates Folder.
    // A Template behind a dangling link is not loaded: its file is there at
    // first, and goes once the session or the tree holds it (see dangle).
    std::unique_ptr<LinkLayout> templateLayout(const QStringList &layout, const QString &written, bool dangling)
    {
        auto files = std::make_unique<LinkLayout>(m_f->home().path(), QStringLiteral("Templates"),
                                                  QStringLiteral("Notes.txt"));
        const QStringList entries = dangling ? layout + QStringList{written} : layout;
        return files->build(entries) ? std::move(files) : nullptr;
    }

    // Deleted behind the program's back: the last link points nowhere now.
    static void dangle(const LinkLayout &files, const QString &written, bool dangling)
    {
        if (dangling)
            QVERIFY(QFile::remove(files.path(written)));
    }

    static void checkLinks(const LinkLayout &files, const QStringList &links, const QStringList &absent)
    {
        for (const QString &link : links)
            QVERIFY2(files.isLink(link), qPrintable(link));
        for (const QString &entry : absent)
            QVERIFY2(files.isAbsentAsText(entry), qPrintable(entry));
    }

private slots:
    void init()
    {
        // The widest mask: every mode below comes from the program, none
        // from the mask.
        m_oldMask = ::umask(0);
        m_f = std::make_unique<EditorFixture>();
    }

    void cleanup()
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        m_f.reset();
        ::umask(m_oldMask);
    }

    // ---- links ----

    void treeSaveFollowsLinks_data()
    {
        LinkLayout::addColumns();
        LinkLayout::addRows();
    }

    void treeSaveFollowsLinks()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, written);
        QFETCH(QStringList, links);
        QFETCH(QStringList, absent);
        QFETCH(bool, dangling);
        const auto files = templateLayout(layout, written, dangling);
        QVERIFY(files);
        QVERIFY(m_f->view()->loadTemplateUsingWorker(QStringLiteral("Notes")));
        dangle(*files, written, dangling);
        m_f->view()->getRoot()->childAt(0)->setText(QStringLiteral("tree"));
        m_f->view()->saveTreeUsingWorker();
        TemplateSaveQueue::instance().waitUntilIdle();
        QCOMPARE(m_f->readPath(files->path(written)), QByteArray("tree\n"));
        checkLinks(*files, links, absent);
    }

    void doneFollowsLinks_data()
    {
        LinkLayout::addColumns();
        LinkLayout::addRows();
    }

    void doneFollowsLinks()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, written);
        QFETCH(QStringList, links);
        QFETCH(QStringList, absent);
        QFETCH(bool, dangling);
        const auto files = templateLayout(layout, written, dangling);
        QVERIFY(files);
        m_f->open(QStringLiteral("Notes"));
        dangle(*files, written, dangling);
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(m_f->editor()->requestDone());
        QCOMPARE(m_f->readPath(files->path(written)), QByteArray("typed\n"));
        checkLinks(*files, links, absent);
    }

    void cancelFollowsLinks_data()
    {
        LinkLayout::addColumns();
        LinkLayout::addRows();
    }

    void cancelFollowsLinks()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, written);
        QFETCH(QStringList, links);
        QFETCH(QStringList, absent);
        QFETCH(bool, dangling);
        const auto files = templateLayout(layout, written, dangling);
        QVERIFY(files);
        m_f->open(QStringLiteral("Notes"));
        // Changed or deleted meanwhile: Cancel brings back the start.
        if (dangling)
            dangle(*files, written, dangling);
        else
            QVERIFY(m_f->home().writeFile(written, "changed\n"));
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(m_f->editor()->requestCancel());
        QCOMPARE(m_f->readPath(files->path(written)), LinkLayout::OLD_BYTES);
        checkLinks(*files, links, absent);
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Notes")));
    }

    // The backup's own name may be a link too (the data folder or the file).
    void backupFollowsLinks_data()
    {
        LinkLayout::addColumns();
        LinkLayout::addRows();
    }

    void backupFollowsLinks()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, written);
        QFETCH(QStringList, links);
        QFETCH(QStringList, absent);
        const QString data = QDir(m_f->home().path()).relativeFilePath(Loc::getDataFolder());
        const LinkLayout files(m_f->home().path(), data, QStringLiteral("~Notes.txt"));
        QVERIFY(files.build(layout));
        // An empty file there: one with other bytes would be kept as a crash copy.
        QFile target(files.path(written));
        if (target.exists())
            QVERIFY(target.resize(0));
        m_f->write("Notes", "mine\n");
        m_f->open(QStringLiteral("Notes"));
        QCOMPARE(m_f->readPath(files.path(written)), QByteArray("mine\n"));
        checkLinks(files, links, absent);
        QCOMPARE(m_f->readNow("Notes"), QByteArray("mine\n"));
    }

    // ---- modes ----

    // The backup is owner-only whatever the Template's permissions (its
    // folder may keep out whom its bits let in); an older backup keeps its own.
    void backupHasTheTemplatesMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("olderBackup"); // -1: none
        QTest::newRow("private") << 0600 << -1;
        QTest::newRow("private over an open older backup") << 0600 << 0666;
        QTest::newRow("group may read") << 0640 << -1;
        QTest::newRow("all may read") << 0644 << 0600;
        QTest::newRow("read-only over a read-only older backup") << 0400 << 0400;
    }

    void backupHasTheTemplatesMode()
    {
        QFETCH(int, mode);
        QFETCH(int, olderBackup);
        m_f->write("Mail", "secret\n");
        QVERIFY(setMode(m_f->templateFile("Mail"), mode_t(mode)));
        const QString backup = m_f->backupFile("Mail");
        if (olderBackup >= 0) {
            QVERIFY(m_f->home().writeFile(QStringLiteral("Brindlow/Data/~Mail.txt"), "older\n"));
            QVERIFY(setMode(backup, mode_t(olderBackup)));
        }
        m_f->open(QStringLiteral("Mail"));
        const std::optional<QString> mine = m_f->editor()->getScratchFile();
        QVERIFY(mine);
        QCOMPARE(*mine == backup, olderBackup < 0);
        QCOMPARE(m_f->readPath(*mine), QByteArray("secret\n"));
        QCOMPARE(modeOf(*mine), mode_t(0600));
        if (olderBackup >= 0)
            QCOMPARE(modeOf(backup), mode_t(olderBackup));
        // The Template itself is left as it was.
        QCOMPARE(modeOf(m_f->templateFile("Mail")), mode_t(mode));
    }

    // With an ACL the group bits are its mask: the backup, which has no ACL,
    // keeps them off rather than open the copy to its whole group.
    void backupOfATemplateWithAnAclKeepsItsGroupOut()
    {
        m_f->write("Mail", "secret\n");
        const QByteArray path = QFile::encodeName(m_f->templateFile("Mail"));
        const QByteArray acl = aclGivingOneUser(65534);
        if (::setxattr(path.constData(), "system.posix_acl_access", acl.constData(), acl.size(), 0) != 0)
            QSKIP("the file system refuses ACLs");
        QCOMPARE(modeOf(m_f->templateFile("Mail")), mode_t(0660));
        m_f->open(QStringLiteral("Mail"));
        const std::optional<QString> backup = m_f->editor()->getScratchFile();
        QVERIFY(backup);
        QCOMPARE(m_f->readPath(*backup), QByteArray("secret\n"));
        QCOMPARE(modeOf(*backup), mode_t(0600));
    }

    // Cancel puts the bytes back into the Template with its own mode; one
    // deleted meanwhile comes back with the mode it had.
    void restoreKeepsTheTemplatesMode_data()
    {
        QTest::addColumn<int>("later"); // the Template's mode set during the session; -1: deleted
        QTest::addColumn<int>("expected");
        QTest::newRow("mode changed meanwhile") << 0640 << 0640;
        QTest::newRow("deleted meanwhile") << -1 << 0600;
    }

    void restoreKeepsTheTemplatesMode()
    {
        QFETCH(int, later);
        QFETCH(int, expected);
        m_f->write("Mail", "secret\n");
        const QString file = m_f->templateFile("Mail");
        QVERIFY(setMode(file, 0600));
        m_f->open(QStringLiteral("Mail"));
        if (later < 0)
            QVERIFY(QFile::remove(file));
        else
            QVERIFY(setMode(file, mode_t(later)));
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(m_f->editor()->requestCancel());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("secret\n"));
        QCOMPARE(modeOf(file), mode_t(expected));
    }

    // ---- what the session refuses ----

    // A file the user may not write is never replaced: Done fails as any
    // failed save does, and the window, the text and the file stay.
    void readOnlyTemplateIsNotReplaced()
    {
        if (EditorFixture::runningAsRoot())
            QSKIP("root may write read-only files");
        m_f->write("Mail", "A\n");
        QVERIFY(setMode(m_f->templateFile("Mail"), 0444));
        m_f->open(QStringLiteral("Mail"));
        m_f->typeText(QStringLiteral("typed"));
        QVERIFY(!m_f->editor()->requestDone());
        QVERIFY(m_f->editor()->isSessionOpen());
        // Why, as the log says it, on a line of its own.
        const QString told = m_f->prompter().last(Kind::Information).text;
        QCOMPARE(told.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Can't save: ") + m_f->templateFile("Mail"));
        QVERIFY(!told.section(QLatin1Char('\n'), 1).isEmpty());
        QVERIFY(m_f->views().logText().contains(QStringLiteral("Can't save: ") + m_f->templateFile("Mail")
                                                + QStringLiteral(": ") + told.section(QLatin1Char('\n'), 1)));
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n"));
        QCOMPARE(modeOf(m_f->templateFile("Mail")), mode_t(0444));
        QVERIFY(m_f->views().logText().contains(QStringLiteral("Can't save: ") + m_f->templateFile("Mail")));
    }

    // Cancel on a file that still holds the backup's bytes writes nothing,
    // so a read-only Template can be left; one changed meanwhile cannot be
    // put back, and the session stays.
    void cancelOnReadOnlyTemplate_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("unchanged") << false;
        QTest::newRow("changed meanwhile") << true;
    }

    void cancelOnReadOnlyTemplate()
    {
        QFETCH(bool, changedMeanwhile);
        if (changedMeanwhile && EditorFixture::runningAsRoot())
            QSKIP("root may write read-only files");
        m_f->write("Mail", "A\n");
        const QString file = m_f->templateFile("Mail");
        QVERIFY(setMode(file, 0444));
        m_f->open(QStringLiteral("Mail"));
        if (changedMeanwhile) {
            QVERIFY(setMode(file, 0644));
            m_f->write("Mail", "changed\n");
            QVERIFY(setMode(file, 0444));
        }
        m_f->typeText(QStringLiteral("typed"));
        QCOMPARE(m_f->editor()->requestCancel(), !changedMeanwhile);
        QCOMPARE(m_f->editor()->isSessionOpen(), changedMeanwhile);
        QCOMPARE(m_f->readNow("Mail"), QByteArray(changedMeanwhile ? "changed\n" : "A\n"));
        QCOMPARE(modeOf(file), mode_t(0444));
        QCOMPARE(QFileInfo::exists(m_f->backupFile("Mail")), changedMeanwhile);
    }

    // Bytes that turned into something other than UTF-8 after the view read
    // the file: Done would save U+FFFD over them, so no session starts.
    void invalidUtf8OpensNoSession_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1") << QByteArray("Caf\xe9\n");
        QTest::newRow("cut at the end") << QByteArray("ok\n\xe2\x82");
        QTest::newRow("overlong") << QByteArray("a\xc0\xaf\n");
    }

    void invalidUtf8OpensNoSession()
    {
        QFETCH(QByteArray, bytes);
        m_f->write("Mail", "A\n");
        QVERIFY(m_f->view()->loadTemplateUsingWorker(QStringLiteral("Mail")));
        m_f->write("Mail", bytes);
        m_f->editor()->requestEditTemplate();
        QVERIFY(!m_f->editor()->isVisible());
        QVERIFY(!m_f->editor()->isSessionOpen());
        QVERIFY(m_f->prompter().last(Kind::Information).text.startsWith(QStringLiteral("Can't load: ") + m_f->templateFile("Mail") + QLatin1Char('\n')));
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
        // Nothing can write the file now: Done and Cancel only hide the window.
        QVERIFY(m_f->editor()->requestDone());
        QVERIFY(m_f->editor()->requestCancel());
        QCOMPARE(m_f->readNow("Mail"), bytes);
        QVERIFY(m_f->views().logText().contains(m_f->templateFile("Mail")));
    }
};

QTEST_MAIN(tst_EditorSessionFiles)
#include "tst_EditorSessionFiles.moc"
