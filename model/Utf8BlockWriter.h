#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QStringView>

// Encodes text as UTF-8 into a block that goes to the device whenever it is
// full, so a whole file is written without a UTF-16 or UTF-8 copy of it. The
// bytes are those of QString::toUtf8(): an unpaired surrogate becomes "?".
class Utf8BlockWriter
{
public:
    explicit Utf8BlockWriter(QIODevice &out);

    void writeSpaces(qsizetype count);
    void write(QStringView text);
    void write(char c);
    // Writes what is left; false when any write failed.
    bool finish();

private:
    static constexpr qsizetype BLOCK_SIZE = 64 * 1024;

    qsizetype room() const { return BLOCK_SIZE - m_used; }
    void writeBlock();

    QIODevice &m_out;
    QByteArray m_block;
    qsizetype m_used = 0;
    bool m_ok = true;
};
