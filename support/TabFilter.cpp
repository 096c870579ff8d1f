/*
 * Returns a copy with each tab replaced by one space.
 */
#include "TabFilter.h"

QString TabFilter::filter(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return result;
}
