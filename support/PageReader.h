#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QAbstractSocket;

// Reads a web page over HTTP/1.1 or HTTPS (GET) on the thread it lives in,
// which must run an event loop, and hands the page's body on as it arrives.
// It exists because Qt's own HTTP client parses a reply's headers on a
// thread of its own and cannot be stopped while a server floods it with
// header lines: that thread stays busy and the connection open after the
// request was aborted. Here every step is bounded and stop() always works:
// - the status line and headers of a response, with the interim (1xx)
//   replies before it, hold at most MAX_HEAD_BYTES, and at most
//   MAX_INTERIM_REPLIES interim replies are taken;
// - at most MAX_REDIRECTS redirects are followed, never from https to http;
// - each read takes at most one buffer's worth and returns to the event
//   loop, so stop() (and any other event) gets its turn;
// - stop() closes the connection at once.
// The request carries no cookies or credentials and asks for an unencoded
// body; chunked bodies are decoded. A status of 400 or more is a failure.
class PageReader final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MAX_HEAD_BYTES = 64 * 1024;
    static constexpr int MAX_REDIRECTS = 10;
    static constexpr int MAX_INTERIM_REPLIES = 10;
    // The most one read takes before the event loop gets its turn again,
    // and the most the socket buffers.
    static constexpr qint64 READ_CHUNK = 64 * 1024;

    explicit PageReader(QObject *parent = nullptr);
    ~PageReader() override;

    // Starts reading; only http and https addresses with a host are read.
    void start(const QUrl &url);
    // Ends the reading and closes its connection; no signal follows.
    void stop();
    // Bytes taken from the connections so far (heads and bodies).
    qint64 bytesRead() const { return m_bytesRead; }

signals:
    // Bytes of the body, in order, without the chunked transfer framing.
    void bodyReceived(const QByteArray &bytes);
    // The reading ended: an empty error when the page ended normally,
    // else why it failed.
    void finished(const QString &error);

private:
    enum class State { Idle, Head, Body, Done };
    enum class Framing { Length, Chunked, UntilClose };
    enum class ChunkState { Size, Data, DataEnd, Trailer };

    void connectTo(const QUrl &url);
    void sendRequest();
    void onReadyRead();
    void onDisconnected();
    void onSocketError();
    // Takes one complete head (status line and headers); false when this
    // connection's reading ended (failure, redirect, or a reply without a
    // body).
    bool takeHead(const QByteArray &head);
    void takeBody(const QByteArray &bytes);
    void takeChunked(QByteArray bytes);
    void emitBody(const QByteArray &bytes);
    void finish(const QString &error);
    void dropSocket();

    QPointer<QAbstractSocket> m_socket;
    QUrl m_url;
    int m_redirects = 0;
    State m_state = State::Idle;
    Framing m_framing = Framing::UntilClose;
    ChunkState m_chunkState = ChunkState::Size;
    qint64 m_remaining = 0; // Length framing, or the current chunk
    QByteArray m_pending;   // head bytes, or a chunk's unfinished line
    qint64 m_headBytes = 0; // head bytes of this connection, interim replies included
    int m_interimReplies = 0;
    qint64 m_bytesRead = 0;
};
