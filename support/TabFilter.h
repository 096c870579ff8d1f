#pragma once

#include <QString>

class TabFilter
{
public:
    TabFilter() = default;

    // Every tab becomes one space.
    static QString filter(const QString &text);
};
