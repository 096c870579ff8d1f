#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class Converter_MapToList
{
public:
    Converter_MapToList() = default;

    // key + "=" + value for every entry, in key order.
    static QStringList convert(const QMap<QString, QString> &map);
};
