/*
 * Reads the Qt runtime version and the operating system name, turning the version text into a
 * number for a threshold check.
 */
#include "SystemInfo.h"

#include <QSysInfo>
#include <QtGlobal>

QString SystemInfo::getRuntimeVersionString()
{
    return QString::fromLatin1(qVersion());
}

double SystemInfo::getStringAsFloat(const QString &text)
{
    // An empty text gives 0; the loop stops at the first prefix that fails, so "12abc" yields 12.
    double value = 0;
    for (qsizetype length = 1; length <= text.size(); ++length) {
        bool ok = false;
        const double prefix = text.left(length).toDouble(&ok);
        if (!ok)
            break;
        value = prefix;
    }
    return value;
}

double SystemInfo::getRuntimeVersionAsNumber()
{
    return getStringAsFloat(getRuntimeVersionString());
}

bool SystemInfo::isOnePointSevenOrGreater(double number)
{
    return number >= 1.7;
}

bool SystemInfo::isOnePointSevenOrGreater()
{
    return isOnePointSevenOrGreater(getRuntimeVersionAsNumber());
}

QString SystemInfo::getOperatingSystemString()
{
    return QSysInfo::prettyProductName();
}

bool SystemInfo::isWindows()
{
    // Decided by a prefix of the pretty product name alone.
    return getOperatingSystemString().startsWith(QLatin1String("Windows"));
}
