#pragma once

#include <QByteArrayView>

// Whole writes to a file descriptor: interrupted and short writes are
// retried until every byte is written. On failure the answer is false and
// errno says why (EIO when a write put nothing).
namespace FdWrite {

// At the descriptor's position, which moves past the bytes.
bool all(int fd, QByteArrayView bytes);
// From the offset on (pwrite), the position untouched.
bool allAt(int fd, QByteArrayView bytes, qint64 offset);
// From the start of the file, the position untouched.
bool allFromStart(int fd, QByteArrayView bytes);

} // namespace FdWrite
