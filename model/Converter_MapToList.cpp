#include "Converter_MapToList.h"

#include "Converter_ListToMap.h"
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "ModelHooks.h"
#include "PrintableText.h"

QStringList Converter_MapToList::convert(const QMap<QString, QString> &map)
{
    QStringList lines;
    lines.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!readsBack(it.key(), it.value())) {
            ModelHooks::log(QStringLiteral("Setting not saved, it would not read back as itself: ")
                            + PrintableText::of(it.key()) + QLatin1Char('=') + PrintableText::of(it.value()));
            continue;
        }
        lines.append(it.key() + QLatin1Char('=') + it.value());
    }
    return lines;
}

bool Converter_MapToList::readsBack(const QString &key, const QString &value)
{
    // The very round trip of the settings file: the writer's bytes of the
    // line, split into lines by the reader, read by the key=value rule.
    const QStringList lines =
        ListLoaderUTF8::linesFromBytes(ListSaverUTF8::encode({key + QLatin1Char('=') + value}));
    const std::optional<QMap<QString, QString>> back = Converter_ListToMap::convert(lines);
    return back && back->size() == 1 && back->constBegin().key() == key && back->constBegin().value() == value;
}
