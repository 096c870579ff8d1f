/*
 * A GetIF with no state: each get() builds its value anew, so a provider has no use here.
 */
#pragma once

#include "GetIF.h"

class Getter_Date final : public GetIF
{
public:
    Getter_Date() = default;

    std::optional<QString> get() const override;
    // Needs none: ignored.
    void setProvider(std::shared_ptr<Provider> provider) override;
};
