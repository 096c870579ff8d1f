#include "Document_Limited.h"

#include <QtGlobal>

Document_Limited::Document_Limited(int max, QObject *parent)
    : QValidator(parent), m_max(qMax(0, max))
{
}

QString Document_Limited::truncate(const QString &text, int currentLength) const
{
    const int room = qMax(0, m_max - currentLength);
    return text.size() > room ? text.left(room) : text;
}

QString Document_Limited::insertString(const QString &current, int offset, const QString &text) const
{
    Q_UNUSED(offset);
    if (!isAcceptable(int(current.size())))
        return QString();
    QString inserted = truncate(text, int(current.size()));
    inserted.replace(u'\n', u' ');
    return inserted;
}

QValidator::State Document_Limited::validate(QString &input, int &pos) const
{
    // The field's maximum length has cut the insertion already; this keeps
    // line breaks out and guards the limit on every other path.
    fixup(input);
    pos = qBound(0, pos, int(input.size()));
    return Acceptable;
}

void Document_Limited::fixup(QString &input) const
{
    input.replace(u'\n', u' ');
    if (input.size() > m_max)
        input.truncate(m_max);
}
