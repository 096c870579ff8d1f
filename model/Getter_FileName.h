#pragma once

#include "GetIF.h"
#include "Provider_FileName.h"

#include <QMutex>

// No value until a provider is installed (nothing in the program installs one).
class Getter_FileName final : public GetIF
{
public:
    Getter_FileName() = default;

    std::optional<QString> get() const override;
    // Keeps the provider when it is a Provider_FileName, else clears it.
    void setProvider(std::shared_ptr<Provider> provider) override;

private:
    mutable QMutex m_mutex;
    std::shared_ptr<Provider_FileName> m_provider;
};
