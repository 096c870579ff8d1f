#pragma once

#include <QString>
#include <QStringList>

// Splits an editor's text into lines and back.
class TextToList
{
public:
    TextToList() = default;

    // Every CR is dropped, every LF ends a line; the text after the last LF is a
    // line only when it is not empty. The empty text gives no line.
    static QStringList convert(const QString &text);
    // A new list in which every line is followed by "\n".
    static QStringList addNewlines(const QStringList &lines);
};
