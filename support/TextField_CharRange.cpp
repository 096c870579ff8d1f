#include "TextField_CharRange.h"

TextField_CharRange::RangeFilter::RangeFilter(TextField_CharRange *field)
    : QValidator(field), m_field(field)
{
}

QValidator::State TextField_CharRange::RangeFilter::validate(QString &input, int &pos) const
{
    if (m_field->test(input)) {
        m_lastAccepted = input;
        return Acceptable;
    }
    // An edit of the user (it can be undone) is rolled back by the field
    // itself. Text set by the program is not: keep the text as it was.
    if (m_field->isUndoAvailable())
        return Invalid;
    input = m_lastAccepted;
    pos = int(input.size());
    return Acceptable;
}

TextField_CharRange::TextField_CharRange(QChar first, QChar last, int maxChars, QWidget *parent)
    : TextField_Hilighted(parent), m_first(first), m_last(last), m_maxChars(maxChars)
{
    setValidator(new RangeFilter(this));
}

bool TextField_CharRange::test(const QString &text) const
{
    if (text.size() > m_maxChars)
        return false;
    for (const QChar c : text)
        if (c < m_first || c > m_last)
            return false;
    return true;
}
