#pragma once

#include <QString>

// The system's words for an errno value, as every failure message of the
// program gives them.
namespace SystemError {

// "Permission denied" for EACCES, in the locale's language where the
// system has one.
QString text(int error);
// what + ": " + text(error): a file's name and why it failed.
QString about(const QString &what, int error);

} // namespace SystemError
