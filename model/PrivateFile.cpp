/*
 * Creates files exclusively, owner-only and close-on-exec, and retries the open on EINTR. Each new
 * descriptor then goes to an optional hook, which lives in a function-local static guarded by a
 * mutex.
 */
#include "PrivateFile.h"

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct CreatedHookSlot
{
    QMutex mutex;
    PrivateFile::CreatedHook hook;
};

CreatedHookSlot &createdHook()
{
    static CreatedHookSlot slot;
    return slot;
}

} // namespace

namespace PrivateFile {

int create(const QByteArray &name, int flags)
{
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    CreatedHook hook;
    {
        QMutexLocker lock(&createdHook().mutex);
        // The hook is copied under the lock and called outside it, so a hook may call create or
        // setCreatedHook without deadlocking.
        hook = createdHook().hook;
    }
    if (hook)
        hook(name, fd);
    return fd;
}

void setCreatedHook(CreatedHook hook)
{
    QMutexLocker lock(&createdHook().mutex);
    createdHook().hook = std::move(hook);
}

} // namespace PrivateFile
