/*
 * Builds trees of folders, files and symbolic links under a root from text entries, for
 * data-driven tests of writing through links, and checks the tree afterwards. {F} and {N} in an
 * entry stand for the folder and name given to the constructor. "a/" makes a folder, "a -> b" a
 * link to b as written, or below the root when b starts with "@", and any other entry a file
 * holding OLD_BYTES. addColumns and addRows give the QTest data: the layout, the file expected to
 * be written, links that must stay links, paths that must stay absent, and whether the last link
 * dangles.
 */
#include "LinkLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Spaces on both sides, so a name holding "->" alone is not split.
const QString ARROW = QStringLiteral(" -> ");

// lstat looks at a link itself, not at its target, so a dangling link is seen too.
bool lstatOk(const QString &path, struct stat *info)
{
    return ::lstat(QFile::encodeName(path).constData(), info) == 0;
}

} // namespace

const QByteArray LinkLayout::OLD_BYTES("old\n");

LinkLayout::LinkLayout(const QString &root, const QString &folder, const QString &name)
    : m_root(root), m_folder(folder), m_name(name)
{
}

void LinkLayout::addColumns()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<bool>("dangling");
}

// Each row lists its layout, the path expected to be written, the paths that must still be links,
// the paths that must not exist, and whether the last link's target is missing before the write.
void LinkLayout::addRows()
{
    // sub/.. is the folder above sub's target, not the Templates Folder.
    QTest::newRow("relative '..' after a linked folder")
        << QStringList{"{F}/", "deep/inner/", "deep/real.txt", "{F}/sub -> @deep/inner",
                       "{F}/{N} -> sub/../real.txt"}
        << "deep/real.txt" << QStringList{"{F}/{N}", "{F}/sub"} << QStringList{"{F}/real.txt"} << false;
    // ".." is read from the folder's real place.
    QTest::newRow("through a linked Templates Folder")
        << QStringList{"store/deep/Tpl/", "store/deep/other.txt", "{F} -> @store/deep/Tpl",
                       "store/deep/Tpl/{N} -> ../other.txt"}
        << "store/deep/other.txt" << QStringList{"{F}", "store/deep/Tpl/{N}"}
        << QStringList{"{F}/../other.txt"} << false;
    // Every level is followed; no link of the chain becomes a file.
    QTest::newRow("a chain of two")
        << QStringList{"store/deep/Tpl/", "store/real/notes.txt", "{F} -> @store/deep/Tpl",
                       "store/deep/Tpl/{N} -> Hop.txt", "store/deep/Tpl/Hop.txt -> ../../real/notes.txt"}
        << "store/real/notes.txt" << QStringList{"{F}", "store/deep/Tpl/{N}", "store/deep/Tpl/Hop.txt"}
        << QStringList{"{F}/../../real/notes.txt", "{F}/../real/notes.txt"} << false;
    // The file the last link names is made.
    QTest::newRow("a dangling last link")
        << QStringList{"store/deep/Tpl/", "{F} -> @store/deep/Tpl", "store/deep/Tpl/{N} -> ../fresh.txt"}
        << "store/deep/fresh.txt" << QStringList{"{F}", "store/deep/Tpl/{N}"}
        << QStringList{"{F}/../fresh.txt"} << true;
}

QString LinkLayout::expanded(const QString &entry) const
{
    QString text = entry;
    text.replace(QStringLiteral("{F}"), m_folder);
    text.replace(QStringLiteral("{N}"), m_name);
    return text;
}

QString LinkLayout::path(const QString &entry) const
{
    // With root "/tmp/h" and folder "Templates", "{F}/sub" gives "/tmp/h/Templates/sub".
    return m_root + QLatin1Char('/') + expanded(entry);
}

bool LinkLayout::build(const QStringList &entries) const
{
    for (const QString &entry : entries) {
        // A link entry is recognised first, so a link whose target ends in "/" is still a link.
        const qsizetype arrow = entry.indexOf(ARROW);
        if (arrow >= 0) {
            const QString link = path(entry.left(arrow));
            QString target = expanded(entry.mid(arrow + ARROW.size()));
            // "@deep/inner" becomes root + "/deep/inner", an absolute target; any other target
            // stays relative and is resolved from the link's own folder.
            if (target.startsWith(QLatin1Char('@')))
                target = m_root + QLatin1Char('/') + target.mid(1);
            QDir().mkpath(QFileInfo(link).absolutePath());
            struct stat info {};
            // Whatever already sits at the link's place goes first, since symlink will not replace
            // it; a folder only if empty, through rmdir.
            if (lstatOk(link, &info)) {
                const bool gone = S_ISDIR(info.st_mode) ? QDir().rmdir(link) : QFile::remove(link);
                if (!gone) {
                    qWarning("can't clear %s", qPrintable(link));
                    return false;
                }
            }
            // symlink does not need its target to exist, which is how a dangling link is made.
            if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) != 0) {
                qWarning("can't link %s", qPrintable(link));
                return false;
            }
        } else if (entry.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path(entry))) {
                qWarning("can't make %s", qPrintable(path(entry)));
                return false;
            }
        } else {
            QDir().mkpath(QFileInfo(path(entry)).absolutePath());
            QFile file(path(entry));
            // Truncate leaves exactly OLD_BYTES in a file that already existed.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(OLD_BYTES) != OLD_BYTES.size()) {
                qWarning("can't write %s", qPrintable(path(entry)));
                return false;
            }
        }
    }
    return true;
}

bool LinkLayout::isLink(const QString &entry) const
{
    struct stat info {};
    return lstatOk(path(entry), &info) && S_ISLNK(info.st_mode);
}

bool LinkLayout::isAbsentAsText(const QString &entry) const
{
    struct stat info {};
    // cleanPath folds ".." by text: "{F}/../other.txt" checks root + "/other.txt", the place a
    // textual reading gives, not the one reached through a linked folder. lstat counts even a
    // dangling link there as present.
    return !lstatOk(QDir::cleanPath(path(entry)), &info);
}

QStringList LinkLayout::strays(const QStringList &entries, const QStringList &extra) const
{
    QStringList expected;
    for (const QString &entry : entries) {
        // For a link only the part before the arrow is expected; indexOf gives -1 for a file, and
        // left(-1) keeps the whole entry.
        if (!entry.endsWith(QLatin1Char('/')))
            expected << expanded(entry.left(entry.indexOf(ARROW)));
    }
    for (const QString &entry : extra)
        expected << expanded(entry);
    QStringList found;
    // Without the FollowSymlinks flag the iterator does not enter linked folders.
    QDirIterator it(m_root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Real folders are skipped; a link to a folder is still checked as an entry.
        if (info.isDir() && !info.isSymLink())
            continue;
        // Compared as text with the expanded entries, so an entry holding "./" or a doubled slash
        // would be reported as a stray.
        const QString relative = QDir(m_root).relativeFilePath(info.filePath());
        if (!expected.contains(relative))
            found << relative;
    }
    found.sort();
    return found;
}
