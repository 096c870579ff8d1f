#pragma once

#include <QLocale>
#include <QString>

// How the node searches ignore case: both sides lower-cased with the rules of
// the user's locale (QLocale() when the rule is made), not by Qt's case
// folding. So "i" occurs in "İstanbul" (whose lower case is "i" and a
// combining dot), "ſ" stays a letter of its own rather than "s", and in a
// Turkish locale "I" lower-cases to "ı". The search box and the Boolean
// search both ask here, so the same text finds the same nodes in both.
class SearchCase
{
public:
    SearchCase();
    explicit SearchCase(const QLocale &locale);

    QString toLower(const QString &text) const;
    // Whether text, lower-cased, holds loweredTerm (a term given by toLower).
    bool contains(const QString &text, const QString &loweredTerm) const;

private:
    QLocale m_locale;
    // The locale lower-cases A-Z as plain ASCII does (not a Turkish one).
    bool m_asciiAsPlain = true;
};
