/*
 * A QMimeData offering only text/plain: the first read builds the range without carriage returns
 * and keeps it for later reads, and other types go to QMimeData.
 */
#include "ClipboardText.h"

#include "ClipboardListener.h"

namespace {

const QString PLAIN_TEXT = QStringLiteral("text/plain");

} // namespace

ClipboardText::ClipboardText(const QString &source, qsizetype start, qsizetype size)
    : m_source(source), m_start(start), m_size(size)
{
}

QStringList ClipboardText::formats() const
{
    return {PLAIN_TEXT};
}

bool ClipboardText::hasFormat(const QString &mimeType) const
{
    return mimeType == PLAIN_TEXT;
}

QVariant ClipboardText::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType != PLAIN_TEXT)
        return QMimeData::retrieveData(mimeType, type);
    // The mutable members let this const read fill the cache once.
    if (!m_isMade) {
        // mid() of the whole string shares it.
        m_made = ClipboardListener::filterCRLF(m_source.mid(m_start, m_size));
        m_isMade = true;
    }
    return m_made;
}
