/*
 * Encodes UTF-16 text as UTF-8 into one fixed buffer and hands it to the device whenever it fills,
 * feeding the same bytes to the optional digest. writeText and writeSpacesOut only append; finish
 * must come last, to write the final partial block and report whether every write succeeded.
 */
#include "Utf8BlockWriter.h"

#include "ContentDigest.h"

#include <QChar>

#include <cstring>

Utf8BlockWriter::Utf8BlockWriter(QIODevice &out, ContentDigest *digest)
    : m_out(out), m_digest(digest), m_block(BLOCK_SIZE, Qt::Uninitialized), m_data(m_block.data())
{
}

void Utf8BlockWriter::writeSpacesOut(qsizetype count)
{
    while (count > 0) {
        // Spaces go in chunks no larger than the free room, and each full block is flushed, so any
        // count works.
        const qsizetype part = qMin(count, room());
        std::memset(m_data + m_used, ' ', size_t(part));
        m_used += part;
        count -= part;
        if (room() == 0)
            writeBlock();
    }
}

void Utf8BlockWriter::writeText(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        // Four free bytes guarantee that one unit, or a surrogate pair, fits.
        if (room() < 4)
            writeBlock();
        // A UTF-16 unit takes at most 4 bytes (a surrogate pair 4 for two),
        // so this many units fit without a check.
        const char16_t *const stop = p + qMin<qsizetype>(end - p, room() / 4);
        char *out = m_data + m_used;
        while (p < stop) {
            // Most text is ASCII: copy runs of it eight units at a time,
            // in a loop the compiler turns into vector instructions.
            while (stop - p >= 8) {
                quint64 first = 0;
                quint64 second = 0;
                std::memcpy(&first, p, 8);
                std::memcpy(&second, p + 4, 8);
                // A unit of 0x80 or more sets a bit under 0xFF80 in its lane, which sends it to
                // the slower loops.
                if ((first | second) & 0xFF80FF80FF80FF80ULL)
                    break;
                for (int i = 0; i < 8; ++i)
                    out[i] = char(p[i]);
                p += 8;
                out += 8;
            }
            while (p < stop && *p < 0x80)
                *out++ = char(*p++);
            if (p == stop)
                break;
            const char16_t c = *p++;
            // Two bytes below U+0800: U+00E9 becomes C3 A9.
            if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (!QChar::isSurrogate(c)) {
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                // A high unit followed by a low one becomes one code point in four bytes; an
                // unpaired surrogate is written as '?'.
                const char32_t u = QChar::surrogateToUcs4(c, *p++);
                *out++ = char(0xF0 | (u >> 18));
                *out++ = char(0x80 | ((u >> 12) & 0x3F));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            } else {
                *out++ = '?';
            }
        }
        m_used = out - m_data;
    }
}

bool Utf8BlockWriter::finish()
{
    writeBlock();
    return m_ok;
}

void Utf8BlockWriter::writeBlock()
{
    if (m_ok && m_used > 0) {
        // After one short write m_ok stays false and later blocks are dropped, but the buffer
        // still empties so encoding goes on.
        m_ok = m_out.write(m_block.constData(), m_used) == m_used;
        if (m_digest)
            m_digest->addData(QByteArrayView(m_block.constData(), m_used));
    }
    m_used = 0;
}
