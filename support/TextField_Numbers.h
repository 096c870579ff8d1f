#pragma once

#include "TextField_CharRange.h"

// A field for the password generator that accepts only digits 0 to 9, up to maxChars of them.
class TextField_Numbers : public TextField_CharRange
{
    Q_OBJECT

public:
    using IntFilter = RangeFilter;

    explicit TextField_Numbers(int maxChars, QWidget *parent = nullptr)
        : TextField_CharRange(QLatin1Char('0'), QLatin1Char('9'), maxChars, parent)
    {
    }
};
