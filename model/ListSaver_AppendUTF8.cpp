#include "ListSaver_AppendUTF8.h"

#include <QFile>

bool ListSaver_AppendUTF8::writeBytes(const QString &file, const QByteArray &bytes, QString *message)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *message = file + QStringLiteral(": ") + out.errorString();
        return false;
    }
    // One write per record, so concurrent appenders never interleave lines.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        *message = file + QStringLiteral(": ") + out.errorString();
        return false;
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        *message = file + QStringLiteral(": ") + out.errorString();
        return false;
    }
    return true;
}
