#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// What the content pane shows of a content too long to lay out whole: Qt's
// text area lays out a line of megabytes in one go (seconds to minutes), and
// a document of megabytes whole, so such a content is shown as a preview:
// its first MAX_SHOWN_CHARS characters, with every line longer than
// PIECE_CHARS shown in pieces of at most PIECE_CHARS (broken after a space
// where one is near the end of a piece), and "…" after the last shown
// character when the content goes on. The content itself is kept whole: it
// is what the pane's text is, what goes to the clipboard, and what copying
// a selection of the preview gives (without the breaks of the pieces).
class ContentPreview
{
public:
    static constexpr int MAX_SHOWN_CHARS = 100000;
    // Contents with a longer line are previewed.
    static constexpr int MAX_LINE_CHARS = 5000;
    static constexpr int PIECE_CHARS = 1000;

    // Whether the content is too long to be shown as it is.
    static bool isNeeded(QStringView content);

    explicit ContentPreview(const QString &content);
    // The content is the part start .. start + size of source, which is
    // kept shared, not copied (a node's text of megabytes).
    ContentPreview(const QString &source, qsizetype start, qsizetype size);

    // A string of its own (made at each call) unless it is all of source.
    QString content() const { return m_source.mid(m_start, m_size); }
    const QString &source() const { return m_source; }
    qsizetype start() const { return m_start; }
    qsizetype size() const { return m_size; }
    // The text to show.
    const QString &text() const { return m_text; }
    // Whether the content goes on after the shown part.
    bool isCut() const { return m_shownChars < m_size; }
    // The content's position at a position of the shown text.
    qsizetype contentPosition(qsizetype shownPosition) const;
    // The part of the content shown between two positions of the shown
    // text; all of the content when they span the whole shown text.
    QString contentBetween(qsizetype shownStart, qsizetype shownEnd) const;

private:
    QString m_source;
    qsizetype m_start = 0;
    qsizetype m_size = 0;
    QString m_text;
    // Positions in m_text of the line breaks that end a piece.
    std::vector<qsizetype> m_breaks;
    qsizetype m_shownChars = 0;
};
