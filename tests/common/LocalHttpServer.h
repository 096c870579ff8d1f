#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <memory>

class QThread;
class LocalHttpServerWorker;

// A small web server on 127.0.0.1 for tests, serving scripted responses. It
// runs on a thread of its own, so a test may block its own thread (waiting
// for a client on another thread) while the server answers.
class LocalHttpServer final
{
public:
    enum class Mode {
        Body,     // the status line, headers and body, then close
        Chunks,   // the body in several writes, chunkDelayMs apart, then close
        Silent,   // accepts the connection and never answers
        Endless,  // headers, then a body that never ends
        HeaderFlood, // the status line, then header lines without end
        Raw          // the body as the whole reply (status line and headers included), then close
    };

    struct Response
    {
        Mode mode = Mode::Body;
        QByteArray status = "200 OK";
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;               // Body and Raw modes
        QList<QByteArray> chunks;      // Chunks mode
        int chunkDelayMs = 20;         // Chunks and Endless modes
        QByteArray endlessLine = "<p>and on and on</p>\n"; // Endless mode
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    // Starts listening on 127.0.0.1 (any free port); false when it cannot.
    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // http://127.0.0.1:<port><path>
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // The response for one path ("/title" etc.); others get the default.
    void setResponse(const QString &path, const Response &response);
    void setDefaultResponse(const Response &response);

    // Convenience: a page with the body as given.
    static Response page(const QByteArray &body);

    // What the server saw: number of requests and their paths (with query).
    int requestCount() const;
    QList<QByteArray> requestPaths() const;
    // Bytes written by Endless responses so far (all connections).
    qint64 endlessBytesWritten() const;
    // Connections that the client has not closed yet.
    int openConnections() const;

private:
    friend class LocalHttpServerWorker;
    Response responseFor(const QByteArray &path) const;
    void noteRequest(const QByteArray &path);
    void noteEndlessBytes(qint64 bytes);
    void noteConnection(int change);

    mutable QMutex m_mutex;
    QMap<QString, Response> m_responses;
    Response m_default;
    QList<QByteArray> m_paths;
    qint64 m_endlessBytes = 0;
    int m_openConnections = 0;
    quint16 m_port = 0;
    QThread *m_thread = nullptr;
    LocalHttpServerWorker *m_worker = nullptr;
};

Q_DECLARE_METATYPE(LocalHttpServer::Response)
