/*
 * Doubles every "&" in a text, so "R&D" becomes "R&&D".
 */
#include "LiteralAmpersands.h"

QString LiteralAmpersands::escaped(const QString &text)
{
    QString doubled = text;
    doubled.replace(u'&', QStringLiteral("&&"));
    return doubled;
}
