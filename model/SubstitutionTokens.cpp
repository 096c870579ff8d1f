/*
 * Lists the six tokens and tests text against them, each test keeping its own static copy of the
 * list.
 */
#include "SubstitutionTokens.h"

namespace SubstitutionTokens {

QStringList tokens()
{
    return {QStringLiteral("<date>"),       QStringLiteral("<time>"),
            QStringLiteral("<start_time>"), QStringLiteral("<start_date>"),
            QStringLiteral("<filename>"),   QStringLiteral("<sortable_date>")};
}

bool isSubstitutionToken(const QString &text)
{
    static const QStringList all = tokens();
    return all.contains(text, Qt::CaseSensitive);
}

bool occursIn(QStringView text)
{
    static const QStringList all = tokens();
    // Only the positions of a "<" are tried, each against every token, so in "a <date>" the token
    // is found at position 2.
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        const QStringView rest = text.mid(at);
        for (const QString &token : all) {
            if (rest.startsWith(token))
                return true;
        }
    }
    return false;
}

} // namespace SubstitutionTokens
