#include "SearchCase.h"

#include <QStringView>

SearchCase::SearchCase()
    : SearchCase(QLocale())
{
}

SearchCase::SearchCase(const QLocale &locale)
    : m_locale(locale)
{
    static const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    m_asciiAsPlain = m_locale.toLower(upper) == QStringLiteral("abcdefghijklmnopqrstuvwxyz");
}

QString SearchCase::toLower(const QString &text) const
{
    return m_locale.toLower(text);
}

bool SearchCase::contains(const QString &text, const QString &loweredTerm) const
{
    // Where both sides are ASCII the locale's lower-casing and Qt's folding
    // agree; folding in place spares a copy of every node text.
    if (m_asciiAsPlain && QtPrivate::isAscii(QStringView(loweredTerm))
        && QtPrivate::isAscii(QStringView(text)))
        return text.contains(loweredTerm, Qt::CaseInsensitive);
    return toLower(text).contains(loweredTerm);
}
