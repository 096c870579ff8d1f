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

} // namespace SubstitutionTokens
