/*
 * Runs the work on a thread of its own and waits up to 20 seconds; a writer still stuck is
 * released by opening the pipe to read and draining it in 10 ms rounds.
 */
#include "NamedPipeRun.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

bool endsWithoutReader(const QString &pipe, const std::function<void()> &work)
{
    std::unique_ptr<QThread> writer(QThread::create(work));
    writer->start();
    const bool ended = writer->wait(QDeadlineTimer(20000));
    if (!ended) {
        // O_NONBLOCK keeps this open from waiting in turn for a writer.
        const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        char buffer[4096];
        while (!writer->wait(QDeadlineTimer(10)))
            (void)::read(reader, buffer, sizeof buffer);
        ::close(reader);
    }
    return ended;
}
