#pragma once

#include <QByteArray>
#include <QString>

// A file under a random name beside the file it is to become, for content
// that must appear whole or not at all (a save, the archive's copy across
// file systems). It owns the file and its hold on it:
// - It is made owner-only and close-on-exec (PrivateFile), under a name
//   that was free: a taken name is never used, another is tried.
// - From its creation until it has taken its place (placed()) or is gone,
//   it is held by an exclusive flock on a close-on-exec descriptor of its
//   own, which every process on the machine sees, also one in another
//   process-id namespace; a sweep of leftovers (removeIfUnheld) never takes
//   it. The writing descriptor may be closed first (closeWriting(), where a
//   late write error shows) while the hold stays.
// - Unless placed, it is removed when the object goes (a failure, an
//   exception), so a failed write leaves nothing behind.
class TempFile final
{
public:
    TempFile() = default;
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    // Makes prefix + six random letters or digits. False with errno (on a
    // folder where every name tried was taken, EEXIST).
    bool create(const QString &prefix);

    // The descriptor to write to; -1 once closed.
    int fd() const { return m_fd; }
    QString path() const { return m_path; }
    QByteArray name() const { return m_name; }

    // Closes the writing descriptor, keeping the hold. False with errno.
    bool closeWriting();
    // The file now has its final name: the hold ends, the file stays.
    void placed();
    // Removes the file and ends the hold (also done by the destructor).
    void drop();

    // Six random letters or digits: the part that keeps names apart.
    static QString randomTag();
    // Removes the regular file at path when no writer holds it, neither
    // another process nor a TempFile of this one; true when removed.
    static bool removeIfUnheld(const QString &path);
    // The process pid, named in a leftover's name, has ended (never this
    // one, nor a pid that can't be told).
    static bool processIsGone(qint64 pid);

private:
    void release();

    int m_fd = -1;
    int m_hold = -1; // a duplicate that keeps the lock past the writing descriptor's close
    QString m_path;
    QByteArray m_name;
};
