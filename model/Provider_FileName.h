/*
 * An abstract Provider that hands out one string through getRecordString.
 */
#pragma once

#include "Provider.h"

#include <QString>

class Provider_FileName : public Provider
{
public:
    virtual QString getRecordString() const = 0;
};
