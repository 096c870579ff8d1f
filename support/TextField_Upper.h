#pragma once

#include "TextField_CharRange.h"

// A field for the password generator that accepts only capital letters A to Z, up to maxChars of them.
class TextField_Upper : public TextField_CharRange
{
    Q_OBJECT

public:
    using UpperFilter = RangeFilter;

    explicit TextField_Upper(int maxChars, QWidget *parent = nullptr)
        : TextField_CharRange(QLatin1Char('A'), QLatin1Char('Z'), maxChars, parent)
    {
    }
};
