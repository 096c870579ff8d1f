#include "TextField_Lower.h"

TextField_Lower::UpperFilter::UpperFilter(TextField_Lower *field)
    : QValidator(field), m_field(field)
{
}

QValidator::State TextField_Lower::UpperFilter::validate(QString &input, int &pos) const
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

TextField_Lower::TextField_Lower(int maxChars, QWidget *parent)
    : TextField_Hilighted(parent), m_maxChars(maxChars)
{
    setValidator(new UpperFilter(this));
}

bool TextField_Lower::test(const QString &text) const
{
    if (text.size() > m_maxChars)
        return false;
    for (const QChar c : text)
        if (c < u'a' || c > u'z')
            return false;
    return true;
}
