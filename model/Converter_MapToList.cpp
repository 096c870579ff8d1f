#include "Converter_MapToList.h"

#include "ModelHooks.h"
#include "Trim.h"

namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

QStringList Converter_MapToList::convert(const QMap<QString, QString> &map)
{
    QStringList lines;
    lines.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!readsBack(it.key(), it.value())) {
            ModelHooks::log(QStringLiteral("Setting not saved, it would not read back as one line: ") + it.key());
            continue;
        }
        lines.append(it.key() + QLatin1Char('=') + it.value());
    }
    return lines;
}

bool Converter_MapToList::readsBack(const QString &key, const QString &value)
{
    return !key.isEmpty() && Trim::trim(key) == key && !key.contains(QLatin1Char(' '))
           && !key.contains(QLatin1Char('=')) && !hasLineBreak(key) && !hasLineBreak(value);
}
