/*
 * Feeds bytes through a 64 KiB staging buffer, so chunk boundaries fall at the same offsets
 * however addData() is called; whole chunks go straight into both hash chains, and result() closes
 * both chains with the tail and the byte count without changing the state.
 */
#include "ContentDigest.h"

#include <QHashFunctions>

#include <cstring>

void ContentDigest::reset()
{
    // m_buffer is kept, so a reused digest does not allocate again.
    m_first = FIRST_SEED;
    m_second = SECOND_SEED;
    m_total = 0;
    m_used = 0;
}

void ContentDigest::addChunk(const char *chunk)
{
    m_first = qHashBits(chunk, size_t(CHUNK), m_first);
    m_second = qHashBits(chunk, size_t(CHUNK), m_second);
}

void ContentDigest::addData(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    if (left == 0)
        return;
    m_total += left;
    if (m_used > 0) {
        // Completes a chunk begun earlier: with 60000 bytes buffered and 10000 added, 5536 fill it
        // and the other 4464 are buffered as the start of the next chunk.
        const qsizetype part = qMin(left, CHUNK - m_used);
        std::memcpy(m_buffer.get() + m_used, data, size_t(part));
        m_used += part;
        data += part;
        left -= part;
        if (m_used < CHUNK)
            return;
        addChunk(m_buffer.get());
        m_used = 0;
    }
    // Whole chunks straight from the caller's bytes: the readers' 64 KiB
    // blocks are never copied.
    for (; left >= CHUNK; data += CHUNK, left -= CHUNK)
        addChunk(data);
    if (left > 0) {
        if (!m_buffer)
            m_buffer.reset(new char[size_t(CHUNK)]);
        std::memcpy(m_buffer.get(), data, size_t(left));
        m_used = left;
    }
}

QByteArray ContentDigest::result() const
{
    static const char nothing = 0;
    // With nothing buffered, tail points at a real byte and never at a null buffer, and zero bytes
    // of it are hashed.
    const char *tail = m_used > 0 ? m_buffer.get() : &nothing;
    const quint64 total = quint64(m_total);
    size_t hashes[2] = {qHashBits(tail, size_t(m_used), m_first), qHashBits(tail, size_t(m_used), m_second)};
    // The length too: a tail of zero bytes must not hash as a shorter one.
    for (size_t &hash : hashes)
        hash = qHashBits(&total, sizeof total, hash);
    return QByteArray(reinterpret_cast<const char *>(hashes), qsizetype(sizeof hashes));
}

QByteArray ContentDigest::of(QByteArrayView bytes)
{
    ContentDigest digest;
    digest.addData(bytes);
    return digest.result();
}
