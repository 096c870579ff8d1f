/*
 * An abstract Provider that hands out a start time as text.
 */
#pragma once

#include "Provider.h"

#include <QString>

class Provider_StartTime : public Provider
{
public:
    virtual QString getStartTime() const = 0;
};
