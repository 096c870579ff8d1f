/*
 * Formats the program's dates and times from one clock that can be replaced: each maker without an
 * argument reads now(), which calls the clock given to setClock or, when none is set, the system
 * clock. Each maker turns the moment into local time and formats it with the default locale,
 * except the sortable date, which has a fixed pattern.
 */
#include "DateMaker.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct ClockHolder
{
    QMutex mutex;
    DateMaker::Clock clock;
};

ClockHolder &clockHolder()
{
    // A function-local static is made on the first call, once and thread-safely, so the first
    // caller on any thread finds the mutex ready.
    static ClockHolder holder;
    return holder;
}

QDateTime local(const QDateTime &moment)
{
    return moment.toLocalTime();
}

} // namespace

QDateTime DateMaker::now()
{
    Clock clock;
    {
        QMutexLocker lock(&clockHolder().mutex);
        // The clock is copied under the lock and called after the lock is released, so a clock
        // that itself calls now() or setClock does not deadlock on this mutex.
        clock = clockHolder().clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

void DateMaker::setClock(Clock clock)
{
    QMutexLocker lock(&clockHolder().mutex);
    clockHolder().clock = std::move(clock);
}

QString DateMaker::makeDate() const
{
    return makeDate(now());
}

QString DateMaker::makeDate(const QDateTime &moment) const
{
    return QLocale().toString(local(moment).date(), QLocale::LongFormat);
}

QString DateMaker::makeTime() const
{
    return makeTime(now());
}

QString DateMaker::makeTime(const QDateTime &moment) const
{
    return QLocale().toString(local(moment).time(), QLocale::ShortFormat);
}

QString DateMaker::makeDateTime() const
{
    return makeDateTime(now());
}

QString DateMaker::makeDateTime(const QDateTime &moment) const
{
    return QLocale().toString(local(moment), QLocale::ShortFormat);
}

QString DateMaker::makeSortableDate() const
{
    return makeSortableDate(now());
}

QString DateMaker::makeSortableDate(const QDateTime &moment) const
{
    // Gregorian, ASCII digits in every locale, so the text sorts as a date.
    return local(moment).date().toString(QStringLiteral("yyyy_MM_dd"));
}
