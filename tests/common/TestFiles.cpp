/*
 * Small helpers that read and write test files, build numbered text and supply the id of an ended
 * process.
 */
#include "TestFiles.h"

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // flush() reports a full disk that write() alone leaves unsaid.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && file.flush();
}

QByteArray numberedLines(int count, const QByteArray &prefix)
{
    QByteArray text;
    // For example numberedLines(2, "x") gives "x0\nx1\n".
    for (int i = 0; i < count; ++i)
        text += prefix + QByteArray::number(i) + '\n';
    return text;
}

pid_t goneProcess()
{
    // The child exits at once and waitpid reaps it, so the returned id names no running process
    // unless the system reuses it.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}
