/*
 * Builds an IndentedLines from plain lines, and writes one back out with each indentation turned
 * into leading spaces.
 */
#include "IndentedLines.h"

IndentedLines::IndentedLines(const QStringList &lines)
{
    m_lines.reserve(size_t(lines.size()));
    for (const QString &line : lines)
        append(0, line);
}

QStringList IndentedLines::toStringList() const
{
    QStringList lines;
    lines.reserve(size());
    for (const Line &line : m_lines)
        lines.append(line.indent > 0 ? QString(line.indent, QLatin1Char(' ')) + line.text : line.text);
    return lines;
}
