#pragma once

#include <QChar>
#include <QString>

class Trimmer
{
public:
    Trimmer() = default;

    // Removes every leading character up to U+0020.
    static QString trimFromBeginning(const QString &text);
    // Removes trailing spaces, tabs, CRs and LFs only.
    static QString trimFromEnd(const QString &text);
    static bool toBeRemoved(QChar c);
    // Position just after the last character that is not removed; 0 for none.
    static int getLegalCharFromEnd(const QString &text);
};
