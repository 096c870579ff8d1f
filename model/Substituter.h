#pragma once

#include <QString>

// Replaces every occurrence of a target, left to right. The search resumes
// after each inserted value, so a value holding the target cannot loop, and
// the work stays linear in the text.
class Substituter
{
public:
    Substituter() = default;

    QString substitute(const QString &text, const QString &target, const QString &replacement);
};
