/*
 * Builds the replaced text in one pass, copying the stretches between matches.
 */
#include "Substituter.h"

QString Substituter::substitute(const QString &text, const QString &target,
                                const QString &replacement)
{
    // An empty target would match everywhere forever.
    if (target.isEmpty() || replacement == target)
        return text;
    qsizetype at = text.indexOf(target);
    if (at < 0)
        return text;
    QString result;
    result.reserve(text.size() + replacement.size());
    qsizetype from = 0;
    while (at >= 0) {
        result.append(QStringView(text).mid(from, at - from));
        result.append(replacement);
        // The search resumes after the match in text, not in result, so matches never overlap:
        // "aaa" with target "aa" replaces only the first two letters.
        from = at + target.size();
        at = text.indexOf(target, from);
    }
    result.append(QStringView(text).mid(from));
    return result;
}
