#include "CorpusGenerator.h"

#include <QRandomGenerator>

namespace CorpusGenerator {

QString nodeText(int index)
{
    const QString n = QString::number(index);
    switch (index % 5) {
    case 0:
        return QStringLiteral("Account ") + n + QStringLiteral(": user") + n + QStringLiteral("@example.com");
    case 1:
        return QStringLiteral("Address ") + n + QStringLiteral(" [12 High Street, Flat ") + n
               + QStringLiteral("]");
    case 2:
        return QStringLiteral("Link (web) ") + n + QStringLiteral(": https://example.com/page/") + n;
    case 3:
        return QStringLiteral("Heading ") + n;
    default:
        return QStringLiteral("Phone ") + n + QStringLiteral(": 555-") + n;
    }
}

QStringList nested(int lineCount)
{
    QRandomGenerator random(20260101);
    QStringList lines;
    lines.reserve(lineCount + lineCount / 4);
    int level = 0;
    int written = 0;
    while (written < lineCount) {
        // Go up or down by a step, at most five levels deep.
        const int step = int(random.bounded(3)) - 1;
        level = qBound(0, level + step, qMin(4, level + 1));
        if (level == 0 && written > 0)
            lines.append(QString());
        const QString indent(level, QLatin1Char(' '));
        if (written % 97 == 50 && written + 3 <= lineCount) {
            lines.append(indent + QStringLiteral("Note ") + QString::number(written)
                         + QStringLiteral(" [first line"));
            lines.append(QStringLiteral("second line"));
            lines.append(QStringLiteral("last line]"));
            written += 3;
        } else {
            lines.append(indent + nodeText(written));
            ++written;
        }
    }
    return lines;
}

QStringList deep(int lineCount)
{
    QStringList lines;
    lines.reserve(lineCount);
    for (int i = 0; i < lineCount; ++i)
        lines.append(QString(i, QLatin1Char(' ')) + nodeText(i));
    return lines;
}

QStringList flat(int lineCount)
{
    QStringList lines;
    lines.reserve(2 * lineCount);
    for (int i = 0; i < lineCount; ++i) {
        if (i > 0)
            lines.append(QString());
        lines.append(nodeText(i));
    }
    return lines;
}

} // namespace CorpusGenerator
