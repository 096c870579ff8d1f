#include "TemplateNameRule.h"

#include "Trim.h"

bool TemplateNameRule::isUsableName(const QString &name)
{
    if (Trim::isBlank(name) || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
