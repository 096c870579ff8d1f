#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QStringView>

class ContentDigest;

// Encodes text as UTF-8 into a block that goes to the device whenever it is
// full, so a whole file is written without a UTF-16 or UTF-8 copy of it. The
// bytes are those of QString::toUtf8(): an unpaired surrogate becomes "?".
class Utf8BlockWriter
{
public:
    // digest, when given, takes every byte that goes to the device.
    explicit Utf8BlockWriter(QIODevice &out, ContentDigest *digest = nullptr);

    // Inline where there is nothing to do or one byte to put: a Template's
    // every line comes with an indentation and a line end.
    void writeSpaces(qsizetype count)
    {
        if (count > 0)
            writeSpacesOut(count);
    }
    void write(QStringView text)
    {
        if (!text.isEmpty())
            writeText(text);
    }
    void write(char c)
    {
        if (m_used == BLOCK_SIZE)
            writeBlock();
        m_data[m_used++] = c;
    }
    // Writes what is left; false when any write failed.
    bool finish();

private:
    static constexpr qsizetype BLOCK_SIZE = 64 * 1024;

    qsizetype room() const { return BLOCK_SIZE - m_used; }
    void writeSpacesOut(qsizetype count);
    void writeText(QStringView text);
    void writeBlock();

    QIODevice &m_out;
    ContentDigest *m_digest;
    QByteArray m_block;
    char *m_data; // m_block's bytes, never shared
    qsizetype m_used = 0;
    bool m_ok = true;
};
