/*
 * Forks a child that runs a write given a commit whose halfway hook exits with HALFWAY; the parent
 * waits and reports whether that exit code came back. A write that finished (exit 0), a writer
 * that failed (NO_BYTES) or a killed child all count as false.
 */
#include "KilledWrite.h"

#include <QFile>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int HALFWAY = 9;
constexpr int NO_BYTES = 8;

} // namespace

bool killedHalfway(const std::function<void(AtomicFileWriter::Commit)> &write)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        AtomicFileWriter::Commit commit;
        // _exit skips destructors and exit handlers, so nothing in the child tidies the torn file.
        commit.halfway = [] { ::_exit(HALFWAY); };
        write(commit);
        ::_exit(0);
    }
    int status = 0;
    // A failed wait or a child ended by a signal gives false.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == HALFWAY;
}

bool killedHalfwayLike(const QString &file, const QString &scratch,
                       const std::function<bool(const QString &path)> &writer)
{
    return killedHalfway([&](const AtomicFileWriter::Commit &commit) {
        QFile written(scratch);
        // NO_BYTES differs from HALFWAY, so a writer that fails is not taken for a kill.
        if (!writer(scratch) || !written.open(QIODevice::ReadOnly))
            ::_exit(NO_BYTES);
        const QByteArray bytes = written.readAll();
        // Scratch is removed before the write, so only file is left behind.
        written.remove();
        QString message;
        (void)AtomicFileWriter::write(file, bytes, &message, commit);
    });
}
