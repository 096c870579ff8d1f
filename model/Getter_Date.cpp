/*
 * Answers get() with a freshly built DateMaker's makeDate(), and only logs any provider it is
 * given.
 */
#include "Getter_Date.h"

#include "DateMaker.h"

#include <QDebug>

std::optional<QString> Getter_Date::get() const
{
    return DateMaker().makeDate();
}

void Getter_Date::setProvider(std::shared_ptr<Provider> provider)
{
    Q_UNUSED(provider);
    qInfo("provider not needed");
}
