#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class Converter_MapToList
{
public:
    Converter_MapToList() = default;

    // key + "=" + value for every entry, in key order. An entry that would not
    // read back as itself is left out, with a log line: a line break in the
    // value (a file name may hold one) would start a line of its own, and that
    // line would add or override a key on the next load.
    static QStringList convert(const QMap<QString, QString> &map);
    // True when the line key + "=" + value, written and read back, gives
    // exactly this key and value. The one rule for every stored setting (see
    // Prefs::put). The reader trims values, so a value with blanks at its
    // ends fails: "/x/trail " would come back as another folder, "/x/trail".
    static bool readsBack(const QString &key, const QString &value);
};
