/*
 * Answers get() from the Provider_FileName that setProvider last installed, guarded by a mutex.
 * With no provider, or one of another type, there is no value.
 */
#include "Getter_FileName.h"

#include <QMutexLocker>

std::optional<QString> Getter_FileName::get() const
{
    std::shared_ptr<Provider_FileName> provider;
    {
        QMutexLocker lock(&m_mutex);
        // The shared pointer is copied under the lock, so a concurrent setProvider can swap it
        // while the call below runs unlocked.
        provider = m_provider;
    }
    if (!provider)
        return std::nullopt;
    return provider->getRecordString();
}

void Getter_FileName::setProvider(std::shared_ptr<Provider> provider)
{
    QMutexLocker lock(&m_mutex);
    m_provider = std::dynamic_pointer_cast<Provider_FileName>(provider);
}
