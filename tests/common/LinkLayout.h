#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Folders, files and symbolic links below a root, for tests of writes that
// must land where the system's own resolution of the links leads. Entries:
//   "a/b/"        a folder, with its parents
//   "a/b.txt"     a file holding OLD_BYTES, with its folders
//   "a/l -> t"    a link whose target is t as written ("@x": root + "/x"),
//                 in place of an empty folder or a file already there
// "{F}" stands for the folder under test (below the root) and "{N}" for the
// name of the file written in it.
class LinkLayout final
{
public:
    static const QByteArray OLD_BYTES;

    LinkLayout(const QString &root, const QString &folder, const QString &name);

    // The table of links every writer must follow: columns "layout"
    // (QStringList), "written" (the entry that must get the bytes),
    // "links" (entries that must stay links), "absent" (where a writer that
    // follows one link or cleans ".." as text would land; nothing may be
    // there) and "dangling" (bool: the last link points nowhere).
    static void addColumns();
    static void addRows();

    // Makes the entries; false (with a warning) when one cannot be made.
    bool build(const QStringList &entries) const;
    // The entry's absolute path, placeholders replaced, nothing cleaned.
    QString path(const QString &entry) const;
    // True when the entry's own name is a symbolic link.
    bool isLink(const QString &entry) const;
    // True when nothing at all is at the entry's path cleaned as text.
    bool isAbsentAsText(const QString &entry) const;
    // The "{F}/{N}" entry: the path the writer is given.
    QString givenPath() const { return path(QStringLiteral("{F}/{N}")); }

    // Everything below the root, links not followed, that is neither an
    // entry nor one of the extra paths (relative to the root).
    QStringList strays(const QStringList &entries, const QStringList &extra) const;

private:
    QString expanded(const QString &entry) const;

    QString m_root;
    QString m_folder;
    QString m_name;
};
