#pragma once

#include "TextField_CharRange.h"

// A field for the password generator that accepts only small letters a to z,
// up to maxChars of them (its filter keeps the name UpperFilter).
class TextField_Lower : public TextField_CharRange
{
    Q_OBJECT

public:
    using UpperFilter = RangeFilter;

    explicit TextField_Lower(int maxChars, QWidget *parent = nullptr)
        : TextField_CharRange(QLatin1Char('a'), QLatin1Char('z'), maxChars, parent)
    {
    }
};
