#pragma once

#include "Provider.h"

#include <QString>

#include <memory>
#include <optional>

// A source of one token's value, computed afresh at every call.
class GetIF
{
public:
    GetIF() = default;
    virtual ~GetIF() = default;
    GetIF(const GetIF &) = delete;
    GetIF &operator=(const GetIF &) = delete;

    virtual std::optional<QString> get() const = 0;
    virtual void setProvider(std::shared_ptr<Provider> provider) = 0;
};
