#pragma once

#include <QString>

// A text builder that puts one space between items.
class StringBuffer_Spaced
{
public:
    StringBuffer_Spaced() = default;

    void append(const QString &item);
    QString toString() const { return m_sb; }

private:
    QString m_sb;
};
