/*
 * Answers get() with a freshly built DateMaker's makeSortableDate(); a provider given is only
 * logged, never kept.
 */
#include "Getter_SortableDate.h"

#include "DateMaker.h"

#include <QDebug>

std::optional<QString> Getter_SortableDate::get() const
{
    return DateMaker().makeSortableDate();
}

void Getter_SortableDate::setProvider(std::shared_ptr<Provider> provider)
{
    Q_UNUSED(provider);
    qInfo("provider not needed");
}
