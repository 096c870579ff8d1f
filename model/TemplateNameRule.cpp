/*
 * Judges a Template name and gives the first reason found to refuse it, in order blank, dots,
 * slash, control; isUsableName accepts only a name that has none.
 */
#include "TemplateNameRule.h"

#include "Trim.h"

TemplateNameRule::Refusal TemplateNameRule::refusal(const QString &name)
{
    if (Trim::isBlank(name))
        return Refusal::Blank;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Refusal::Dots;
    // A control character is only noted while the loop goes on, so a later slash still wins: "a",
    // then a control character, then "/b", gives Slash.
    bool control = false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return Refusal::Slash;
        control = control || c.category() == QChar::Other_Control;
    }
    return control ? Refusal::Control : Refusal::None;
}

bool TemplateNameRule::isUsableName(const QString &name)
{
    return refusal(name) == Refusal::None;
}
