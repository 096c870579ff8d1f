/*
 * Answers get() with a freshly built DateMaker's makeTime(), and only logs any provider it is
 * given.
 */
#include "Getter_Time.h"

#include "DateMaker.h"

#include <QDebug>

std::optional<QString> Getter_Time::get() const
{
    return DateMaker().makeTime();
}

void Getter_Time::setProvider(std::shared_ptr<Provider> provider)
{
    Q_UNUSED(provider);
    qInfo("provider not needed");
}
