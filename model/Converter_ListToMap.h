#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Reads key=value lines: split at the first "=", both sides trimmed; a line
// without "=", with an empty key or with a space in the key is ignored; a later
// duplicate wins.
class Converter_ListToMap
{
public:
    Converter_ListToMap() = default;

    // Nothing for an empty list; otherwise the map of every legal line.
    static std::optional<QMap<QString, QString>> convert(const QStringList &lines);
    static std::optional<QMap<QString, QString>> convert(const std::optional<QStringList> &lines);
    static std::optional<QString> getKey(const QString &line);
    static std::optional<QString> getValue(const QString &line);
    static void addIfLegal(const QString &line, QMap<QString, QString> &map);
};
