// The program's own copies of a Template (the archive's copy across file
// systems, the editor's backup, the kept outside version) are born owner-only
// and are never more readable than the Template: the archive's copy gets what
// the Template is before its bytes; the copies in the data folder stay
// owner-only.
#include "CreationWatch.h"
#include "Loc.h"
#include "NoReplaceMove.h"
#include "OutsideVersionCopy.h"
#include "PrivateFile.h"
#include "ServicesFixture.h"
#include "TemplateEditorBackup.h"
#include "TestAcl.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t MEMBER = 4242; // no one on most machines
constexpr gid_t OTHER_GROUP = 4244;

const QByteArray ACL_NAME("system.posix_acl_access");

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : mode_t(07777);
}

QByteArray aclOf(const QString &path)
{
    QByteArray value(256, '\0');
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), ACL_NAME.constData(), value.data(),
                                    size_t(value.size()));
    return size < 0 ? QByteArray("(none)") : value.left(size);
}

} // namespace

class tst_TemplateCopies : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>(ServicesFixture::Hooks::ModelDefaults);
        QVERIFY(m_home->isValid());
        QVERIFY(m_home->writeFile(QStringLiteral("Templates/Mail.txt"), "secret\n"));
        QVERIFY(QDir().mkpath(Loc::getDataFolder()));
        QVERIFY(QDir().mkpath(Loc::getArchivesFolder()));
        // Folders others may look into, as a home's often are.
        for (const QString &folder : {m_home->path(), m_home->filePath(QStringLiteral("Templates")),
                                      m_home->filePath(QStringLiteral("Brindlow")), Loc::getDataFolder(),
                                      Loc::getArchivesFolder()})
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    void cleanup() { m_home.reset(); }

    void copiesAreBornPrivate_data();
    void copiesAreBornPrivate();
    void copyOfATemplateWithAnAcl_data();
    void copyOfATemplateWithAnAcl();
    void copyHasTheTemplatesGroup_data();
    void copyHasTheTemplatesGroup();

    void copyOfATemplateOthersCantReach_data();
    void copyOfATemplateOthersCantReach();

    void aKilledCopyLeavesNoPartialCopy();

private:
    QString templateFile() const { return m_home->filePath(QStringLiteral("Templates/Mail.txt")); }
    // Makes the copy of the kind; its path, empty on failure.
    QString makeCopy(const QString &kind, mode_t backupMode);

    std::unique_ptr<ServicesFixture> m_home;
    TemplateEditorBackup m_backup;
};

QString tst_TemplateCopies::makeCopy(const QString &kind, mode_t backupMode)
{
    QString problem;
    if (kind == "archive copy") {
        const QString to = QDir(Loc::getArchivesFolder()).filePath(QStringLiteral("Mail.txt"));
        return NoReplaceMove::copyThenRemove(templateFile(), to, &problem) == NoReplaceMove::Result::Moved
                   ? to
                   : QString();
    }
    if (kind == "editor backup")
        return m_backup.take(templateFile(), readBytes(templateFile()), backupMode, &problem) ? m_backup.path()
                                                                                            : QString();
    const std::optional<OutsideVersionCopy::Kept> kept = OutsideVersionCopy::keep(templateFile(), Loc::getDataFolder(), &problem);
    return kept ? kept->path : QString();
}

void tst_TemplateCopies::copiesAreBornPrivate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("archive copy") << "archive copy";
    QTest::newRow("editor backup") << "editor backup";
    QTest::newRow("outside version") << "outside version";
}

// A private Template: nobody else may open its copy at any moment, also
// not in the instant between the copy's creation and its permissions.
void tst_TemplateCopies::copiesAreBornPrivate()
{
    QFETCH(QString, kind);
    QCOMPARE(::chmod(QFile::encodeName(templateFile()).constData(), 0600), 0);
    QString copy;
    QList<CreationWatch::Created> created;
    {
        const CreationWatch watch;
        copy = makeCopy(kind, 0600);
        created = watch.created();
    }
    QVERIFY(!copy.isEmpty());
    QCOMPARE(readBytes(copy), QByteArray("secret\n"));
    QCOMPARE(modeOf(copy), mode_t(0600));
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.first().mode & 0077, mode_t(0));
    if (!CreationWatch::canPlayAnotherUser() || !CreationWatch::reachableByOthers(created.first().path))
        QSKIP("no other user to try the open as, or the folder is out of their reach");
    QCOMPARE(created.first().othersOpen, CreationWatch::OthersOpen::Refused);
}

void tst_TemplateCopies::copyOfATemplateWithAnAcl_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("keepsAcl"); // else: no ACL and no rights for the group
    QTest::newRow("archive copy") << "archive copy" << true;
    QTest::newRow("outside version") << "outside version" << false;
    QTest::newRow("editor backup") << "editor backup" << false;
}

// user:MEMBER:rw-, group::---, mask::rw- (mode 0660): with the mode alone the
// copy's group bits would open it to the whole group.
void tst_TemplateCopies::copyOfATemplateWithAnAcl()
{
    QFETCH(QString, kind);
    QFETCH(bool, keepsAcl);
    const QByteArray acl = aclGivingOneUser(MEMBER);
    if (::setxattr(QFile::encodeName(templateFile()).constData(), ACL_NAME.constData(), acl.constData(),
                   size_t(acl.size()), 0)
        != 0)
        QSKIP("the file system refuses ACLs");
    const QByteArray templateAcl = aclOf(templateFile());
    QCOMPARE(modeOf(templateFile()), mode_t(0660));
    // The editor session gives its backup the bits without the mask.
    const QString copy = makeCopy(kind, 0600);
    QVERIFY(!copy.isEmpty());
    QCOMPARE(readBytes(copy), QByteArray("secret\n"));
    if (keepsAcl) {
        QCOMPARE(aclOf(copy), templateAcl);
        QCOMPARE(modeOf(copy), mode_t(0660));
    } else {
        QCOMPARE(aclOf(copy), QByteArray("(none)"));
        QCOMPARE(modeOf(copy), mode_t(0600));
    }
}

void tst_TemplateCopies::copyHasTheTemplatesGroup_data()
{
    copiesAreBornPrivate_data();
}

// The group bits are the Template's group's: given to the group the copy
// would otherwise have (the user's own), they would let that group read it.
void tst_TemplateCopies::copyHasTheTemplatesGroup()
{
    QFETCH(QString, kind);
    if (::geteuid() != 0)
        QSKIP("only root may give the Template a group it is not in");
    const QByteArray name = QFile::encodeName(templateFile());
    QCOMPARE(::chown(name.constData(), uid_t(-1), OTHER_GROUP), 0);
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    const QString copy = makeCopy(kind, 0640);
    QVERIFY(!copy.isEmpty());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(copy).constData(), &info), 0);
    QVERIFY2(info.st_gid == OTHER_GROUP || (info.st_mode & 0070) == 0,
             qPrintable(QStringLiteral("group %1, mode %2").arg(info.st_gid).arg(info.st_mode & 0777, 0, 8)));
    QCOMPARE(info.st_mode & 0707, mode_t(0600));
}

void tst_TemplateCopies::copyOfATemplateOthersCantReach_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("editor backup") << "editor backup";
    QTest::newRow("outside version") << "outside version";
}

// umask 022, a Template 0644 in a Templates Folder of 0700: nobody else can
// read it. Its copy in a data folder the program makes is no more readable:
// the folder is made owner-only, the copy is owner-only.
void tst_TemplateCopies::copyOfATemplateOthersCantReach()
{
    QFETCH(QString, kind);
    const QString data = Loc::getDataFolder();
    QVERIFY(QDir(data).removeRecursively());
    QCOMPARE(::chmod(QFile::encodeName(m_home->filePath(QStringLiteral("Templates"))).constData(), 0700), 0);
    QCOMPARE(::chmod(QFile::encodeName(templateFile()).constData(), 0644), 0);
    const mode_t oldUmask = ::umask(022);
    const QString copy = makeCopy(kind, 0644);
    ::umask(oldUmask);
    QVERIFY(!copy.isEmpty());
    QCOMPARE(QFileInfo(copy).absolutePath(), data);
    QCOMPARE(readBytes(copy), QByteArray("secret\n"));
    QCOMPARE(modeOf(data) & 0077, mode_t(0));
    QCOMPARE(modeOf(copy) & 0077, mode_t(0));
    QCOMPARE(aclOf(copy), QByteArray("(none)"));
    if (!CreationWatch::canPlayAnotherUser())
        QSKIP("no other user to try the open as");
    QCOMPARE(CreationWatch::othersOpenNow(copy), CreationWatch::OthersOpen::Refused);
}

// A copy killed halfway through its bytes leaves no file named as a kept
// version: only a hidden temporary file, which the next copy removes.
void tst_TemplateCopies::aKilledCopyLeavesNoPartialCopy()
{
    QVERIFY(m_home->writeFile(QStringLiteral("Templates/Mail.txt"), "secret and more secret\n"));
    const QDir data(Loc::getDataFolder());
    const QDir::Filters all = QDir::Files | QDir::Hidden | QDir::System;
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Killed with the first bytes in the copy's file.
        PrivateFile::setCreatedHook([](const QByteArray &, int fd) {
            (void)::write(fd, "secret", 6);
            ::kill(::getpid(), SIGKILL);
        });
        QString problem;
        (void)OutsideVersionCopy::keep(templateFile(), Loc::getDataFolder(), &problem);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const QStringList left = data.entryList(all);
    QVERIFY2(data.entryList({QStringLiteral("*changed-outside*")}, QDir::Files).isEmpty(), qPrintable(left.join(' ')));

    // The next copy is whole, and the killed one's file is gone.
    QString problem;
    const std::optional<OutsideVersionCopy::Kept> kept = OutsideVersionCopy::keep(templateFile(), Loc::getDataFolder(), &problem);
    QVERIFY2(kept, qPrintable(problem));
    QCOMPARE(readBytes(kept->path), QByteArray("secret and more secret\n"));
    QCOMPARE(data.entryList({QStringLiteral("*changed-outside*")}, QDir::Files),
             QStringList{QFileInfo(kept->path).fileName()});
    QCOMPARE(data.entryList({QStringLiteral(".*brindlow-save*")}, all), QStringList());
}

QTEST_GUILESS_MAIN(tst_TemplateCopies)
#include "tst_TemplateCopies.moc"
