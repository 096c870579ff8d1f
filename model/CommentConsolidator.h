#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Joins raw lines into node texts: lines after an unfinished bracket comment
// join it ("\n" between) until a joined text ends with its closing "]"
// (blanks after that "]" do not count). It takes one line at a time, so a
// tree can be built while the file is read; a line that completes a text on
// its own is handed back as it is, without a copy.
class CommentConsolidator
{
public:
    CommentConsolidator() = default;

    // Takes the next raw line. True when it completes a node text, which
    // text() then gives (the line itself, or every line joined since an
    // unfinished comment began) until the next call.
    bool addLine(QStringView line);
    // The end of the lines: true when an unfinished comment is left over,
    // which text() then gives.
    bool finish();
    QStringView text() const { return m_text; }

    // Linear in the total length, however long a comment runs.
    static QStringList convertComments(const QStringList &lines);
    static bool isPartialComment(const QString &text);

private:
    QString m_joined;     // the text under construction while a comment is open
    QStringView m_text;   // the text completed by the last call
    bool m_handedOver = false; // m_joined was given out and is done with
    // The first "[" of m_joined and its last character that is not blank,
    // tracked as lines are appended, so a comment that never closes does not
    // rescan its whole text for every further line.
    qsizetype m_open = -1;
    qsizetype m_last = -1;
};
