#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <functional>

// Turns the bytes of a text file into lines while the file is read. Lines end
// at CR, LF or CR LF; a final line end gives no extra empty line. Each line is
// decoded as UTF-8 on its own (CR and LF bytes never belong to a UTF-8
// sequence, so this gives the same text as decoding the whole file first):
// invalid bytes become U+FFFD and a byte-order mark stays as U+FEFF.
//
// Bytes come in blocks of any size; a line, a CR LF or a UTF-8 sequence may
// straddle two blocks. Each line goes to the consumer as soon as it is
// complete, as a view that is valid only during the call, so the reader
// holds one block and one unfinished line, never the whole file.
class LineSplitter
{
public:
    // Gets each line in order; answers false to stop the splitting.
    using Consumer = std::function<bool(QStringView line)>;

    explicit LineSplitter(Consumer consumer);

    // False once the consumer has asked to stop.
    bool addBytes(QByteArrayView bytes);
    // The end of the bytes: hands over a last line that has no line end.
    // False when the consumer has asked to stop.
    bool finish();

    // Every line of the bytes at once.
    static QStringList split(QByteArrayView bytes);

private:
    bool handOver(QByteArrayView line);

    Consumer m_consumer;
    // Stateless: every line starts afresh, and an unfinished UTF-8 sequence
    // at a line's end becomes U+FFFD there, as in a whole-file decode.
    QStringDecoder m_decoder;
    QString m_decoded;    // the line being handed over, reused for every line
    QByteArray m_pending; // the start of a line whose end is in a later block
    bool m_afterCr = false; // the last line ended with a CR: a LF next belongs to it
    bool m_stopped = false;
};
