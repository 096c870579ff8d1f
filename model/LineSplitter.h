#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <functional>

// Turns the bytes of a text file into lines while the file is read. Lines end
// at CR, LF or CR LF; a final line end gives no extra empty line. The bytes
// are decoded as UTF-8 (invalid bytes become U+FFFD and are noted, see
// hasError(); every byte-order mark stays as U+FEFF) in runs that end at a
// line end: CR and LF bytes never belong to a UTF-8 sequence, so this gives
// the same text as decoding the whole file.
//
// Bytes come in blocks of any size; a line, a CR LF or a UTF-8 sequence may
// straddle two blocks. Each line goes to the consumer as soon as its block
// is in, as a view that is valid only during the call, so a reader holds one
// block and one unfinished line, never the whole file.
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

    // True once any bytes handed over so far were not valid UTF-8 (an
    // invalid or cut sequence anywhere, whatever the blocks).
    bool hasError() const { return m_error; }

    // Every line of the bytes at once.
    // `notUtf8`, when given, tells whether some bytes were not UTF-8.
    static QStringList split(QByteArrayView bytes, bool *notUtf8 = nullptr);

private:
    // Hands over the lines of bytes that end with a line end.
    bool handOverLines(QByteArrayView bytes);
    QStringView decode(QByteArrayView bytes);

    Consumer m_consumer;
    // Stateless: every run is decoded afresh, and a UTF-8 sequence cut by a
    // line end becomes U+FFFD there, as in a whole-file decode.
    QStringDecoder m_decoder;
    QString m_decoded;    // the run being handed over, reused for every run
    QByteArray m_pending; // the start of a line whose end is in a later block
    bool m_afterCr = false; // the last line ended with a CR: a LF next belongs to it
    bool m_stopped = false;
    bool m_error = false; // latched here, whatever the decoder keeps between runs
};
