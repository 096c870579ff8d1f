/*
 * Turns an errno value into strerror's text, decoded from the local 8-bit encoding.
 */
#include "SystemError.h"

#include <cstring>

namespace SystemError {

QString text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString about(const QString &what, int error)
{
    return what + QStringLiteral(": ") + text(error);
}

} // namespace SystemError
