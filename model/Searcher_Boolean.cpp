#include "Searcher_Boolean.h"

const QString Searcher_Boolean::TOKEN = QStringLiteral("&&");

Searcher_Boolean::Searcher_Boolean(bool exactMatch)
    : m_exactMatch(exactMatch)
{
}

Searcher_Boolean::Searcher_Boolean(const QString &query, bool exactMatch)
    : m_terms(mySplit(query))
    , m_exactMatch(exactMatch)
{
}

QStringList Searcher_Boolean::mySplit(const QString &query)
{
    QStringList terms;
    qsizetype start = 0;
    while (true) {
        const qsizetype at = query.indexOf(TOKEN, start);
        if (at < 0)
            break;
        terms.append(query.mid(start, at - start));
        start = at + TOKEN.size();
    }
    const QString rest = query.mid(start);
    if (!rest.isEmpty())
        terms.append(rest);
    return terms;
}

bool Searcher_Boolean::findTermsInLine(const QString &line) const
{
    const Qt::CaseSensitivity cs = m_exactMatch ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const QString &term : m_terms) {
        if (term.startsWith(QLatin1Char('!'))) {
            if (line.contains(QStringView(term).mid(1), cs))
                return false;
        } else if (!line.contains(term, cs)) {
            return false;
        }
    }
    return true;
}
