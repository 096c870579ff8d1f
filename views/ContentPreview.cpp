/*
 * Decides when a content is too long to lay out, and builds the preview text shown in its place.
 * The constructor copies at most MAX_SHOWN_CHARS characters into m_text, splits long lines into
 * pieces, and records in m_breaks where each inserted line feed sits. contentPosition and
 * contentBetween use those records to map positions in the shown text back to the content, so a
 * copied selection leaves out the inserted breaks.
 */
#include "ContentPreview.h"

#include <QStringView>

#include <algorithm>

namespace {

constexpr QChar LINE_FEED = u'\n';
constexpr QChar SPACE = u' ';
constexpr QChar ELLIPSIS = QChar(0x2026);

// An end position that does not split a surrogate pair.
qsizetype wholeCharacters(QStringView text, qsizetype end)
{
    // Steps back before a high surrogate so a cut never leaves half a character: an end of 100000
    // with a high surrogate at 99999 gives 99999.
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
        return end - 1;
    return end;
}

} // namespace

bool ContentPreview::isNeeded(QStringView content)
{
    if (content.size() > MAX_SHOWN_CHARS)
        return true;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf(LINE_FEED, start);
        if (end < 0)
            end = content.size();
        // A single line of 5001 characters between line feeds is enough to need a preview.
        if (end - start > MAX_LINE_CHARS)
            return true;
        start = end + 1;
    }
    return false;
}

ContentPreview::ContentPreview(const QString &content)
    : ContentPreview(content, 0, content.size())
{
}

ContentPreview::ContentPreview(const QString &source, qsizetype start, qsizetype size)
    : m_source(source), m_start(start), m_size(size)
{
    const QStringView all = QStringView(m_source).mid(m_start, m_size);
    const qsizetype end = wholeCharacters(all, qMin<qsizetype>(all.size(), MAX_SHOWN_CHARS));
    m_text.reserve(end + end / PIECE_CHARS + 2);
    qsizetype at = 0;
    while (at < end) {
        qsizetype lineEnd = all.indexOf(LINE_FEED, at);
        if (lineEnd < 0 || lineEnd > end)
            lineEnd = end;
        while (lineEnd - at > PIECE_CHARS) {
            // A space in the second half of the piece ends it, so words stay
            // whole where they can.
            const qsizetype half = at + PIECE_CHARS / 2;
            // The space is sought only in the piece's second half, from at+500 up to at+1000.
            // Without one the piece is cut at 1000 characters, so a 2500-character line without
            // spaces gives pieces of 1000, 1000 and 500.
            const qsizetype space = all.mid(half, at + PIECE_CHARS - half).lastIndexOf(SPACE);
            const qsizetype cut = space >= 0 ? half + space + 1
                                             : wholeCharacters(all, at + PIECE_CHARS);
            m_text += all.mid(at, cut - at);
            m_breaks.push_back(m_text.size());
            m_text += LINE_FEED;
            at = cut;
        }
        m_text += all.mid(at, lineEnd - at);
        at = lineEnd;
        if (at < end) { // the content's own line feed
            m_text += LINE_FEED;
            ++at;
        }
    }
    m_shownChars = end;
    if (isCut())
        m_text += ELLIPSIS;
}

qsizetype ContentPreview::contentPosition(qsizetype shownPosition) const
{
    const qsizetype position = qBound<qsizetype>(0, shownPosition, m_text.size());
    const auto breaksBefore = std::lower_bound(m_breaks.cbegin(), m_breaks.cend(), position) - m_breaks.cbegin();
    return qMin(position - breaksBefore, m_shownChars);
}

QString ContentPreview::contentBetween(qsizetype shownStart, qsizetype shownEnd) const
{
    const qsizetype from = qMin(shownStart, shownEnd);
    const qsizetype to = qMax(shownStart, shownEnd);
    if (from <= 0 && to >= m_text.size())
        return content();
    const qsizetype start = contentPosition(from);
    return m_source.mid(m_start + start, contentPosition(to) - start);
}
