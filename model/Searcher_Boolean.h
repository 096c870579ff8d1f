#pragma once

#include <QString>
#include <QStringList>

// The Boolean query: terms split at "&&" (not trimmed) must all occur in a
// line, a term starting with "!" must not. Case is ignored unless exactMatch.
class Searcher_Boolean
{
public:
    static const QString TOKEN; // "&&"

    explicit Searcher_Boolean(bool exactMatch = false);
    Searcher_Boolean(const QString &query, bool exactMatch);
    virtual ~Searcher_Boolean() = default;
    Searcher_Boolean(const Searcher_Boolean &) = default;
    Searcher_Boolean &operator=(const Searcher_Boolean &) = default;

    static QStringList mySplit(const QString &query);
    bool findTermsInLine(const QString &line) const;

    QStringList terms() const { return m_terms; }
    bool exactMatch() const { return m_exactMatch; }

protected:
    QStringList m_terms;
    bool m_exactMatch = false;
};
