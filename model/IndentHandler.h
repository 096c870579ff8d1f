#pragma once

#include <QString>

class IndentHandler
{
public:
    IndentHandler() = default;

    // Leading spaces and tabs, each counting 1; 0 for an empty or blank line.
    static int getNumSpaces(const QString &line);
    static QString getIndentString(int count);
};
