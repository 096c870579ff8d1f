#pragma once

#include <QString>
#include <QStringView>

class IndentHandler
{
public:
    IndentHandler() = default;

    // Leading spaces and tabs, each counting 1; 0 for an empty or blank line.
    static int getNumSpaces(const QString &line);
    static int getNumSpaces(QStringView line);
    static QString getIndentString(int count);
};
