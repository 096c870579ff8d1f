/*
 * Splits incoming byte blocks into lines. addBytes holds back the bytes after the last CR or LF in
 * m_pending and puts them in front of the next complete run. handOverLines decodes each run once
 * into m_decoded and hands every line to the consumer. m_afterCr carries a CR that ended one
 * block, so a LF that opens the next block is dropped. finish() flushes a last line that has no
 * line end. Once the consumer refuses a line, m_stopped makes every later call fail.
 */
#include "LineSplitter.h"

#include <utility>

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

LineSplitter::LineSplitter(Consumer consumer)
    : m_consumer(std::move(consumer)),
      m_decoder(QStringDecoder::Utf8,
                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
{
}

bool LineSplitter::addBytes(QByteArrayView bytes)
{
    if (m_stopped)
        return false;
    // The block opens with the LF of a CR LF that was split across blocks, so that LF is dropped
    // and no empty line appears. An empty block leaves the flag set for the next one.
    if (m_afterCr && !bytes.isEmpty()) {
        m_afterCr = false;
        if (bytes.front() == '\n')
            bytes = bytes.sliced(1);
    }
    // The lines up to the last line end go now; the rest waits for its end.
    qsizetype end = bytes.size();
    // Scans back to the last CR or LF: for "ab\ncd", end is 3, so "ab\n" goes now and "cd" waits.
    while (end > 0 && !isLineEnd(bytes[end - 1]))
        --end;
    if (end == 0) {
        m_pending.append(bytes);
        return true;
    }
    QByteArrayView complete = bytes.first(end);
    // The pending start of a line joins this run; complete then views m_pending, which stays
    // unchanged until the hand-over is done.
    if (!m_pending.isEmpty()) {
        m_pending.append(complete);
        complete = m_pending;
    }
    if (!handOverLines(complete))
        return false;
    // Set only when the block itself ends with CR. A CR with more bytes after it in this block had
    // its LF dealt with in handOverLines.
    m_afterCr = end == bytes.size() && bytes.back() == '\r';
    m_pending.resize(0); // keeps its capacity for the next unfinished line
    m_pending.append(bytes.sliced(end));
    return true;
}

bool LineSplitter::finish()
{
    if (m_stopped)
        return false;
    // An empty m_pending means the bytes ended with a line end, which gives no extra empty line.
    if (m_pending.isEmpty())
        return true;
    m_stopped = !m_consumer(decode(m_pending));
    m_pending.clear();
    return !m_stopped;
}

bool LineSplitter::handOverLines(QByteArrayView bytes)
{
    const QStringView text = decode(bytes);
    const qsizetype size = text.size();
    // The next LF and CR at or after start, size when there is none. Each is
    // searched for again only once start has passed it.
    qsizetype nextLf = -1;
    qsizetype nextCr = -1;
    qsizetype start = 0;
    while (start < size) {
        if (nextLf < start) {
            nextLf = text.indexOf(u'\n', start);
            if (nextLf < 0)
                nextLf = size;
        }
        if (nextCr < start) {
            nextCr = text.indexOf(u'\r', start);
            if (nextCr < 0)
                nextCr = size;
        }
        // The line ends at whichever of CR and LF comes first.
        const qsizetype end = qMin(nextLf, nextCr);
        if (!m_consumer(text.sliced(start, end - start))) {
            m_stopped = true;
            return false;
        }
        start = end + 1;
        // A CR directly followed by LF is one line end, so both are skipped: in "a\r\n", end is 1
        // and start 2 equals nextLf, so start becomes 3.
        if (end == nextCr && start == nextLf)
            ++start;
    }
    return true;
}

QStringView LineSplitter::decode(QByteArrayView bytes)
{
    // The view returned points into m_decoded and is valid only until the next decode.
    m_decoded.resize(m_decoder.requiredSpace(bytes.size()));
    QChar *begin = m_decoded.data();
    const QChar *end = m_decoder.appendToBuffer(begin, bytes);
    // The flag is ORed in, so an error in an earlier run is not lost.
    m_error = m_error || m_decoder.hasError();
    return QStringView(begin, end - begin);
}

QStringList LineSplitter::split(QByteArrayView bytes, bool *notUtf8)
{
    QStringList lines;
    LineSplitter splitter([&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    // The return values are ignored because this consumer never asks to stop.
    splitter.addBytes(bytes);
    splitter.finish();
    if (notUtf8)
        *notUtf8 = splitter.hasError();
    return lines;
}
