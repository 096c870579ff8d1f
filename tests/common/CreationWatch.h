#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

#include <sys/types.h>

// Watches every file the program makes through PrivateFile for as long as it
// lives, at the moment it is made: its permission bits then and, when the
// test runs as root and the folder lets other users in, whether another user
// ("nobody") could open it for reading then. The umask is 022 meanwhile, so
// a file made with the usual 0666 would be readable by all.
class CreationWatch final
{
public:
    enum class OthersOpen { NotTried, Refused, Opened };
    struct Created
    {
        QString path;
        mode_t mode = 0;
        OthersOpen othersOpen = OthersOpen::NotTried;
    };

    CreationWatch();
    ~CreationWatch();
    CreationWatch(const CreationWatch &) = delete;
    CreationWatch &operator=(const CreationWatch &) = delete;

    QList<Created> created() const;
    // The one file made at path; its mode is 07777 when none or several were.
    Created madeAt(const QString &path) const;

    // Whether another user can be played here (root, and a user "nobody").
    static bool canPlayAnotherUser();
    // Another user's ("nobody") attempt to open path for reading now, in a
    // child process; NotTried where no other user can be played.
    static OthersOpen othersOpenNow(const QString &path);
    // Whether every folder above path lets other users pass.
    static bool reachableByOthers(const QString &path);

private:
    // Shared with the hook: a save on another thread may still be in it
    // when the watch goes.
    struct Seen
    {
        QMutex mutex;
        QList<Created> created;
    };
    std::shared_ptr<Seen> m_seen = std::make_shared<Seen>();
    mode_t m_oldUmask = 0;
};
