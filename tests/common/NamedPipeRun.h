#pragma once

#include <QString>

#include <functional>

// Runs work that writes to a named pipe on a thread of its own and says
// whether it ended within 20 seconds with nobody reading the pipe. When it
// did not (it waits for a reader), the pipe is read empty until the writer
// lets go, so the test fails instead of hanging.
bool endsWithoutReader(const QString &pipe, const std::function<void()> &work);
