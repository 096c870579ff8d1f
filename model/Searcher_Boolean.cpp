/*
 * Splits a Boolean query at "&&" into terms, lower-cased through SearchCase unless exactMatch, and
 * tests a line against all of them. bangIndex decides which terms are NOT terms, both when the
 * constructor cuts the blanks before a "!" and when findTermsInLine, excludedText and isNotTerm
 * read the terms.
 */
#include "Searcher_Boolean.h"

#include "Trim.h"

const QString Searcher_Boolean::TOKEN = QStringLiteral("&&");

namespace {

// The position of the "!" of a NOT term, -1 for any other term.
qsizetype bangIndex(const QString &term)
{
    // Blanks are skipped and the first other character decides, so "  !b" gives 2 and "a!b" gives
    // -1.
    for (qsizetype i = 0; i < term.size(); ++i) {
        if (!Trim::isBlankChar(term.at(i)))
            return term.at(i) == QLatin1Char('!') ? i : -1;
    }
    return -1;
}

} // namespace

Searcher_Boolean::Searcher_Boolean(bool exactMatch)
    : m_exactMatch(exactMatch)
{
}

Searcher_Boolean::Searcher_Boolean(const QString &query, bool exactMatch)
    : m_exactMatch(exactMatch)
{
    m_terms = mySplit(m_exactMatch ? query : toLower(query));
    // A NOT term is kept from its "!" on, so whoever reads terms() sees it
    // as one ("a && !b" gives "a " and "!b").
    for (QString &term : m_terms) {
        // At 0 the term already starts with "!", so only leading blanks are ever cut.
        if (const qsizetype bang = bangIndex(term); bang > 0)
            term.remove(0, bang);
    }
}

QStringList Searcher_Boolean::mySplit(const QString &query)
{
    QStringList terms;
    qsizetype start = 0;
    while (true) {
        const qsizetype at = query.indexOf(TOKEN, start);
        if (at < 0)
            break;
        // Empty pieces between two tokens are kept: "a&&&&b" gives "a", "" and "b".
        terms.append(query.mid(start, at - start));
        start = at + TOKEN.size();
    }
    const QString rest = query.mid(start);
    // A trailing token adds no empty last term, and an empty query gives no terms at all.
    if (!rest.isEmpty())
        terms.append(rest);
    return terms;
}

bool Searcher_Boolean::isNotTerm(const QString &term)
{
    return bangIndex(term) >= 0;
}

QStringView Searcher_Boolean::excludedText(const QString &term)
{
    const qsizetype bang = bangIndex(term);
    return bang < 0 ? QStringView() : QStringView(term).mid(bang + 1);
}

QString Searcher_Boolean::toLower(const QString &text) const
{
    return m_case.toLower(text);
}

bool Searcher_Boolean::findTermsInLine(const QString &line) const
{
    if (m_terms.isEmpty())
        return true;
    const QString text = m_exactMatch ? line : toLower(line);
    for (const QString &term : m_terms) {
        if (const qsizetype bang = bangIndex(term); bang >= 0) {
            if (text.contains(QStringView(term).mid(bang + 1)))
                return false;
        } else if (!text.contains(term)) {
            return false;
        }
    }
    return true;
}
