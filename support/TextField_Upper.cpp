#include "TextField_Upper.h"

TextField_Upper::UpperFilter::UpperFilter(TextField_Upper *field)
    : QValidator(field), m_field(field)
{
}

QValidator::State TextField_Upper::UpperFilter::validate(QString &input, int &pos) const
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

TextField_Upper::TextField_Upper(int maxChars, QWidget *parent)
    : TextField_Hilighted(parent), m_maxChars(maxChars)
{
    setValidator(new UpperFilter(this));
}

bool TextField_Upper::test(const QString &text) const
{
    if (text.size() > m_maxChars)
        return false;
    for (const QChar c : text)
        if (c < u'A' || c > u'Z')
            return false;
    return true;
}
