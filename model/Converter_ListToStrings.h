#pragma once

#include <QString>
#include <QStringList>

class Converter_ListToStrings
{
public:
    Converter_ListToStrings() = default;

    // One text in which every line is followed by "\n".
    static QString convert(const QStringList &lines);
};
