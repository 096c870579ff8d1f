#pragma once

#include "TextField_Hilighted.h"

#include <QValidator>

// A field for the password generator that accepts only capital letters A to Z, up to
// maxChars of them. An edit whose result breaks the rule is dropped whole and
// silently, whatever its path (typing, paste, drop, input method, setText);
// deletions always pass.
class TextField_Upper : public TextField_Hilighted
{
    Q_OBJECT

public:
    class UpperFilter final : public QValidator
    {
    public:
        explicit UpperFilter(TextField_Upper *field);
        State validate(QString &input, int &pos) const override;

    private:
        // The field's text after the last accepted change.
        mutable QString m_lastAccepted;
        TextField_Upper *m_field;
    };

    explicit TextField_Upper(int maxChars, QWidget *parent = nullptr);

    int maxChars() const { return m_maxChars; }
    // The acceptance rule for a whole text.
    bool test(const QString &text) const;

private:
    int m_maxChars;
};
