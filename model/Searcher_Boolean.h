#pragma once

#include "SearchCase.h"

#include <QString>
#include <QStringList>

// The Boolean query: terms split at "&&" (not trimmed) must all occur in a
// line; a term whose first non-blank character is "!" is a NOT term, and
// the text after that "!" must not occur ("a && !b": "a " occurs, "b" does
// not). Unless exactMatch, case is
// ignored by lower-casing the terms (when the searcher is made) and every
// line by the rule of SearchCase (the user's locale when the searcher is
// made), not by Qt's case folding: "ſ" does not match "s", and a final "Σ"
// becomes "ς", not "σ". No text positions are reported, so a lower-cased
// line may differ in length from the line.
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
    // True when the term's first character above U+0020 is "!". Whoever
    // looks at terms() asks this, never the term's first character.
    static bool isNotTerm(const QString &term);
    // What a NOT term must not hold: the term after its "!" (the blanks
    // before the "!" are not part of it, those after it are); empty for any
    // other term.
    static QStringView excludedText(const QString &term);
    bool findTermsInLine(const QString &line) const;
    // The text lower-cased as the search compares it.
    QString toLower(const QString &text) const;

    // The terms as compared (lower-cased unless exactMatch); a NOT term
    // starts with its "!" (the blanks before it dropped).
    QStringList terms() const { return m_terms; }
    bool exactMatch() const { return m_exactMatch; }

protected:
    QStringList m_terms;
    bool m_exactMatch = false;
    SearchCase m_case;
};
