#pragma once

#include "LargePageAllocator.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The lines of a Template file as the writer puts them out: for each line
// its indentation (a count of spaces) and its text. The texts are the nodes'
// own strings, shared, never copied: a snapshot of a tree costs a small
// record per line and no copy of the text, and a later change of a node's
// text leaves the snapshot as it was (Qt's implicit sharing copies on write,
// from any thread).
class IndentedLines
{
public:
    struct Line
    {
        int indent = 0;
        QString text;
    };

    IndentedLines() = default;
    // Every line as it stands, without indentation.
    explicit IndentedLines(const QStringList &lines);

    void reserve(qsizetype count) { m_lines.reserve(size_t(count)); }
    // How many lines the memory of an earlier snapshot, kept for reuse,
    // holds (0 when none is kept): reserving that many costs nothing.
    static qsizetype readyCapacity() { return qsizetype(LargePages::keptBytes() / sizeof(Line)); }
    void append(int indent, QString text) { m_lines.push_back(Line{indent, std::move(text)}); }
    bool isEmpty() const { return m_lines.empty(); }
    qsizetype size() const { return qsizetype(m_lines.size()); }
    using Lines = std::vector<Line, LargePageAllocator<Line>>;
    Lines::const_iterator begin() const { return m_lines.cbegin(); }
    Lines::const_iterator end() const { return m_lines.cend(); }

    // Each line with its indentation written out.
    QStringList toStringList() const;

private:
    // A big snapshot is filled at once on the GUI thread: see LargePageAllocator.
    Lines m_lines;
};
