#include "Searcher_Boolean.h"

const QString Searcher_Boolean::TOKEN = QStringLiteral("&&");

Searcher_Boolean::Searcher_Boolean(bool exactMatch)
    : m_exactMatch(exactMatch)
{
}

Searcher_Boolean::Searcher_Boolean(const QString &query, bool exactMatch)
    : m_exactMatch(exactMatch)
{
    m_terms = mySplit(m_exactMatch ? query : toLower(query));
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

QString Searcher_Boolean::toLower(const QString &text) const
{
    return m_locale.toLower(text);
}

bool Searcher_Boolean::findTermsInLine(const QString &line) const
{
    if (m_terms.isEmpty())
        return true;
    const QString text = m_exactMatch ? line : toLower(line);
    for (const QString &term : m_terms) {
        if (term.startsWith(QLatin1Char('!'))) {
            if (text.contains(QStringView(term).mid(1)))
                return false;
        } else if (!text.contains(term)) {
            return false;
        }
    }
    return true;
}
