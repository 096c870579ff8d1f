#include "Converter_MapToList.h"

QStringList Converter_MapToList::convert(const QMap<QString, QString> &map)
{
    QStringList lines;
    lines.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        lines.append(it.key() + QLatin1Char('=') + it.value());
    return lines;
}
