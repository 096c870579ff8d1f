/*
 * Turns settings lines into a map: getKey screens each line, getValue takes what follows the "=",
 * and addIfLegal inserts the pair.
 */
#include "Converter_ListToMap.h"

#include "Trim.h"

std::optional<QMap<QString, QString>> Converter_ListToMap::convert(const QStringList &lines)
{
    // An empty list gives nothing, while a list of only illegal lines gives an empty map.
    if (lines.isEmpty())
        return std::nullopt;
    QMap<QString, QString> map;
    for (const QString &line : lines)
        addIfLegal(line, map);
    return map;
}

std::optional<QMap<QString, QString>> Converter_ListToMap::convert(const std::optional<QStringList> &lines)
{
    if (!lines)
        return std::nullopt;
    return convert(*lines);
}

std::optional<QString> Converter_ListToMap::getKey(const QString &line)
{
    const qsizetype i = line.indexOf(QLatin1Char('='));
    if (i < 0)
        return std::nullopt;
    // " a =1" gives the key "a"; "a b=1" is refused.
    const QString key = Trim::trim(line.left(i));
    if (key.isEmpty() || key.contains(QLatin1Char(' ')))
        return std::nullopt;
    return key;
}

std::optional<QString> Converter_ListToMap::getValue(const QString &line)
{
    const qsizetype i = line.indexOf(QLatin1Char('='));
    if (i < 0)
        return std::nullopt;
    // Everything after the first "=", so "a=b=c" gives "b=c" and "a=" gives an empty value.
    return Trim::trim(line.mid(i + 1));
}

void Converter_ListToMap::addIfLegal(const QString &line, QMap<QString, QString> &map)
{
    const std::optional<QString> key = getKey(line);
    if (!key)
        return;
    const std::optional<QString> value = getValue(line);
    if (!value)
        return;
    map.insert(*key, *value);
}
