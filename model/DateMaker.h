#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The program's four date and time texts, in the default locale (QLocale())
// and the local time zone; the sortable date is always "yyyy_MM_dd".
class DateMaker
{
public:
    using Clock = std::function<QDateTime()>;

    DateMaker() = default;

    QString makeDate() const;                          // long date
    QString makeDate(const QDateTime &moment) const;
    QString makeTime() const;                          // short time
    QString makeTime(const QDateTime &moment) const;
    QString makeDateTime() const;                      // short date and time
    QString makeDateTime(const QDateTime &moment) const;
    QString makeSortableDate() const;                  // yyyy_MM_dd
    QString makeSortableDate(const QDateTime &moment) const;

    // The present moment as every date text of the program sees it. Tests fix
    // it with setClock; an empty clock puts the system clock back. Thread-safe.
    static QDateTime now();
    static void setClock(Clock clock);
};
