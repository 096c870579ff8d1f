#pragma once

#include "GetIF.h"
#include "Provider_StartDate.h"

#include <QMutex>

// No value until a provider is installed (nothing in the program installs one).
class Getter_StartDate final : public GetIF
{
public:
    Getter_StartDate() = default;

    std::optional<QString> get() const override;
    // Keeps the provider when it is a Provider_StartDate, else clears it.
    void setProvider(std::shared_ptr<Provider> provider) override;

private:
    mutable QMutex m_mutex;
    std::shared_ptr<Provider_StartDate> m_provider;
};
