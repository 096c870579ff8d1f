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
// load the user waits for. The seeds below are fixed, but qHashBits mixes
// in a random value Qt draws once per process (not the global QHash seed,
// whose reset changes nothing here): a digest holds within one run only,
// where every digest made agrees, and none is ever stored.
//
// The result depends on the bytes alone, not on how they are split into
// addData() calls (the load, the save and the check each read in their own
// pieces): the bytes are hashed in fixed 64 KiB chunks, each chunk seeded
// by the one before, then the tail and the total length. Two chains with
// different seeds give 128 bits (on 64-bit systems).
class ContentDigest
{
public:
    ContentDigest() = default;
    ContentDigest(const ContentDigest &) = delete;
    ContentDigest &operator=(const ContentDigest &) = delete;

    void reset();
    void addData(QByteArrayView bytes);
    // The digest of every byte added since the start or the last reset();
    // never empty (TemplateFileStamps takes an empty one for bytes not
    // known). Adding more afterwards continues from where it was.
    QByteArray result() const;

    static QByteArray of(QByteArrayView bytes);

private:
    static constexpr qsizetype CHUNK = 64 * 1024;
    // Any two different fixed values, neither 0: qHashBits takes a seed of 0
    // for none and uses a slower hash.
    static constexpr size_t FIRST_SEED = size_t(0x9E3779B97F4A7C15ULL);
    static constexpr size_t SECOND_SEED = size_t(0xC2B2AE3D27D4EB4FULL);

    void addChunk(const char *chunk);

    size_t m_first = FIRST_SEED;
    size_t m_second = SECOND_SEED;
    qint64 m_total = 0;
    std::unique_ptr<char[]> m_buffer; // a chunk begun, made when first needed
    qsizetype m_used = 0;             // bytes of it
};
