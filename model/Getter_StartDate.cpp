/*
 * Answers get() from the Provider_StartDate that setProvider last installed, guarded by a mutex.
 * With no provider, or one of another type, there is no value.
 */
#include "Getter_StartDate.h"

#include <QMutexLocker>

std::optional<QString> Getter_StartDate::get() const
{
    std::shared_ptr<Provider_StartDate> provider;
    {
        QMutexLocker lock(&m_mutex);
        // The shared pointer is copied under the lock, so a concurrent setProvider can swap it
        // while the call below runs unlocked.
        provider = m_provider;
    }
    if (!provider)
        return std::nullopt;
    return provider->getStartDate();
}

void Getter_StartDate::setProvider(std::shared_ptr<Provider> provider)
{
    QMutexLocker lock(&m_mutex);
    m_provider = std::dynamic_pointer_cast<Provider_StartDate>(provider);
}
