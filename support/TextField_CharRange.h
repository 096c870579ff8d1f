#pragma once

#include "TextField_Hilighted.h"

#include <QValidator>

// A field that accepts only characters from first to last, up to maxChars of
// them. An edit whose result breaks the rule is dropped whole and silently,
// whatever its path (typing, paste, drop, input method, setText); deletions
// always pass. The password generator's letter and digit fields are made of it.
class TextField_CharRange : public TextField_Hilighted
{
    Q_OBJECT

public:
    class RangeFilter final : public QValidator
    {
    public:
        explicit RangeFilter(TextField_CharRange *field);
        State validate(QString &input, int &pos) const override;

    private:
        // The field's text after the last accepted change.
        mutable QString m_lastAccepted;
        TextField_CharRange *m_field;
    };

    TextField_CharRange(QChar first, QChar last, int maxChars, QWidget *parent = nullptr);

    int maxChars() const { return m_maxChars; }
    // The acceptance rule for a whole text.
    bool test(const QString &text) const;

private:
    QChar m_first;
    QChar m_last;
    int m_maxChars;
};
