#pragma once

#include "GetIF.h"
#include "Provider_StartTime.h"

#include <QMutex>

// No value until a provider is installed (nothing in the program installs one).
class Getter_StartTime final : public GetIF
{
public:
    Getter_StartTime() = default;

    std::optional<QString> get() const override;
    // Keeps the provider when it is a Provider_StartTime, else clears it.
    void setProvider(std::shared_ptr<Provider> provider) override;

private:
    mutable QMutex m_mutex;
    std::shared_ptr<Provider_StartTime> m_provider;
};
