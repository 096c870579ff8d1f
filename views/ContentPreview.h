#pragma once

#include <QString>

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
    static bool isNeeded(const QString &content);

    explicit ContentPreview(const QString &content);

    const QString &content() const { return m_content; }
    // The text to show.
    const QString &text() const { return m_text; }
    // Whether the content goes on after the shown part.
    bool isCut() const { return m_shownChars < m_content.size(); }
    // The content's position at a position of the shown text.
    qsizetype contentPosition(qsizetype shownPosition) const;
    // The part of the content shown between two positions of the shown
    // text; all of the content when they span the whole shown text.
    QString contentBetween(qsizetype shownStart, qsizetype shownEnd) const;

private:
    QString m_content;
    QString m_text;
    // Positions in m_text of the line breaks that end a piece.
    std::vector<qsizetype> m_breaks;
    qsizetype m_shownChars = 0;
};
