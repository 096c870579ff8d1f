#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// A digest of a Template's bytes, to tell whether another program wrote the
// file since the program last read or wrote it. It only has to catch
// accidental change within one run: the other writer is the same user's
// program, not an attacker, and digests never leave the process. So a fast
// non-cryptographic hash (qHashBits, AES-accelerated where the processor
// has it) serves, at several times the speed of a cryptographic one, on a
// load the user waits for. The seeds are fixed, never Qt's random per-run
// seed, so every digest made in the process agrees.
//
// The result depends on the bytes alone, not on how they are split into
// addData() calls (the load, the save and the check each read in their own
// pieces): the bytes are hashed in fixed 64 KiB chunks, each chunk seeded
// by the one before, then the tail and the total length. Two chains with
// different seeds give 128 bits (on 64-bit systems).
class ContentDigest
{
public:
    ContentDigest();
    ~ContentDigest();
    ContentDigest(const ContentDigest &) = delete;
    ContentDigest &operator=(const ContentDigest &) = delete;

    void reset();
    void addData(QByteArrayView bytes);
    // The digest of every byte added since the start or the last reset();
    // never empty. Adding more afterwards continues from where it was.
    QByteArray result() const;

    static QByteArray of(QByteArrayView bytes);

private:
    static constexpr qsizetype CHUNK = 64 * 1024;

    void addChunk(const char *chunk);

    size_t m_first;
    size_t m_second;
    qint64 m_total = 0;
    std::unique_ptr<char[]> m_buffer; // a chunk begun, made when first needed
    qsizetype m_used = 0;             // bytes of it
};
