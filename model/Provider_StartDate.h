/*
 * An abstract Provider that hands out a start date as text.
 */
#pragma once

#include "Provider.h"

#include <QString>

class Provider_StartDate : public Provider
{
public:
    virtual QString getStartDate() const = 0;
};
