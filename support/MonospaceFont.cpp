/*
 * Picks a monospaced font by measuring glyph advances rather than trusting font flags. create()
 * tries the system fixed font first and then scans the installed families. Every candidate goes
 * through plain() before isMonospaced() measures it.
 */
#include "MonospaceFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace MonospaceFont {

namespace {

// The style hint and fixed-pitch flag steer font matching. Size, weight and slant are forced so
// that each candidate is measured as it will be used.
QFont plain(QFont font, int pointSize)
{
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(pointSize);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

} // namespace

bool isMonospaced(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(u'i');
    if (advance <= 0)
        return false;
    // Each glyph's advance must equal that of 'i' within qFuzzyCompare's tolerance. Any one
    // mismatch rejects the font.
    for (const QChar c : {u'W', u'm', u'.', u' '}) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(c), advance))
            return false;
    }
    return true;
}

QFont create(int pointSize)
{
    const QFont system = plain(QFontDatabase::systemFont(QFontDatabase::FixedFont), pointSize);
    if (isMonospaced(system))
        return system;
    const QStringList families = QFontDatabase::families();
    // Two passes: first the families the database calls fixed-pitch, then those whose name
    // contains "mono" in any case. A family from the first pass may be measured again in the
    // second.
    for (const bool byName : {false, true}) {
        for (const QString &family : families) {
            const bool candidate = byName ? family.contains(QLatin1String("mono"), Qt::CaseInsensitive)
                                          : QFontDatabase::isFixedPitch(family);
            if (!candidate)
                continue;
            const QFont font = plain(QFont(family), pointSize);
            if (isMonospaced(font))
                return font;
        }
    }
    return system; // nothing better on this machine
}

} // namespace MonospaceFont
