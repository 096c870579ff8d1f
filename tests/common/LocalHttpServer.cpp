#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <memory>

// Lives on the server's thread: accepts connections, reads each request's
// head and answers it as scripted.
class LocalHttpServerWorker final : public QObject
{
public:
    explicit LocalHttpServerWorker(LocalHttpServer *owner)
        : m_owner(owner)
    {
    }

    // Runs on the worker's thread through the constructor's queued call, so the QTcpServer belongs
    // to that thread; port 0 lets the system pick a free port, and 0 is returned on failure, which
    // isListening() reads as not listening.
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        return m_server->serverPort();
    }

private:
    void accept()
    {
        // One newConnection signal may stand for several connections, so all pending ones are
        // taken.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            // Parenting to the worker frees any socket still open when the destructor deletes the
            // worker.
            socket->setParent(this);
            // Freed with the connection, that is with the socket.
            auto head = std::make_shared<QByteArray>();
            // Paired with the -1 on disconnected, so openConnections() counts connections the
            // client has not closed yet.
            m_owner->noteConnection(1);
            connect(socket, &QTcpSocket::disconnected, this, [this] { m_owner->noteConnection(-1); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Once the head is complete, later bytes such as a request body are read and dropped,
            // so answer runs at most once per connection.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                if (head->contains("\r\n\r\n")) {
                    socket->readAll();
                    return;
                }
                // The head may arrive over several reads; "GET / HTTP/1.1\r\n" then "\r\n" is
                // answered only after the second.
                head->append(socket->readAll());
                if (head->contains("\r\n\r\n"))
                    answer(socket, *head);
            });
        }
    }

    void answer(QTcpSocket *socket, const QByteArray &head)
    {
        // The target is the second space-separated field of the request line, so "GET /title?x=1
        // HTTP/1.1" gives "/title?x=1"; a line with fewer than two fields counts as "/".
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        const QList<QByteArray> parts = requestLine.split(' ');
        const QByteArray path = parts.size() >= 2 ? parts.at(1) : QByteArray("/");
        // Recorded with its query and before any mode is chosen, so Silent requests are counted
        // too.
        m_owner->noteRequest(path);
        const LocalHttpServer::Response response = m_owner->responseFor(path);

        QByteArray header = "HTTP/1.1 " + response.status + "\r\n";
        header += "Content-Type: " + response.contentType + "\r\n";
        header += "Connection: close\r\n";
        switch (response.mode) {
        // The connection stays open with no reply; only the client can end it.
        case LocalHttpServer::Mode::Silent:
            return;
        case LocalHttpServer::Mode::Body:
            header += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
            socket->write(header + response.body);
            socket->disconnectFromHost();
            return;
        case LocalHttpServer::Mode::Chunks: {
            QByteArray all;
            for (const QByteArray &chunk : response.chunks)
                all += chunk;
            // The length is the sum of all chunks: chunks "ab" and "cde" announce 5 bytes that
            // then arrive in two writes.
            header += "Content-Length: " + QByteArray::number(all.size()) + "\r\n\r\n";
            socket->write(header);
            writeChunks(socket, response.chunks, 0, response.chunkDelayMs);
            return;
        }
        // No Content-Length, so the body has no end the client could wait for.
        case LocalHttpServer::Mode::Endless:
            header += "\r\n";
            socket->write(header);
            writeEndlessly(socket, response.endlessLine, response.chunkDelayMs);
            return;
        case LocalHttpServer::Mode::Raw:
            socket->write(response.body);
            socket->disconnectFromHost();
            return;
        // The blank line that ends the head is never sent, so the client sees header lines without
        // end.
        case LocalHttpServer::Mode::HeaderFlood:
            socket->write(header);
            writeEndlessly(socket, "X-Flood: " + QByteArray(100, 'x') + "\r\n", response.chunkDelayMs);
            return;
        }
    }

    void writeChunks(QTcpSocket *socket, const QList<QByteArray> &chunks, int index, int delayMs)
    {
        if (index >= chunks.size()) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(chunks.at(index));
        socket->flush();
        // The socket may be deleted on disconnect before the timer fires; the QPointer then ends
        // the chain instead of touching a freed socket.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(delayMs, this, [this, guarded, chunks, index, delayMs] {
            if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
                writeChunks(guarded, chunks, index + 1, delayMs);
        });
    }

    void writeEndlessly(QTcpSocket *socket, const QByteArray &line, int delayMs)
    {
        // About 16 KiB per round; the client is expected to hang up.
        QByteArray block;
        // Whole lines until at least 16384 bytes: the 21-byte default line repeats 781 times,
        // giving 16401 bytes.
        while (block.size() < 16 * 1024)
            block += line;
        auto *timer = new QTimer(socket);
        // At least 1 ms, so a zero delay still yields between rounds.
        timer->setInterval(qMax(1, delayMs));
        connect(timer, &QTimer::timeout, socket, [this, socket, block, timer] {
            if (socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            // Never buffer without end when the client stops reading.
            if (socket->bytesToWrite() > 1024 * 1024)
                return;
            socket->write(block);
            m_owner->noteEndlessBytes(block.size());
        });
        timer->start();
    }

    LocalHttpServer *m_owner;
    QTcpServer *m_server = nullptr;
};

LocalHttpServer::LocalHttpServer()
    : m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("LocalHttpServer"));
    m_worker = new LocalHttpServerWorker(this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    QSemaphore ready;
    quint16 port = 0;
    // The semaphore keeps the constructor waiting until the queued call has run on the server
    // thread, which is also why port and ready may be captured by reference.
    QMetaObject::invokeMethod(m_worker, [this, &ready, &port] {
        port = m_worker->listen();
        ready.release();
    }, Qt::QueuedConnection);
    ready.acquire();
    m_port = port;
}

LocalHttpServer::~LocalHttpServer()
{
    QSemaphore done;
    // The worker and its server and sockets live on the server thread, so they are deleted there
    // before the thread is stopped.
    QMetaObject::invokeMethod(m_worker, [this, &done] {
        delete m_worker;
        m_worker = nullptr;
        done.release();
    }, Qt::QueuedConnection);
    done.acquire();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void LocalHttpServer::setResponse(const QString &path, const Response &response)
{
    QMutexLocker lock(&m_mutex);
    m_responses.insert(path, response);
}

void LocalHttpServer::setDefaultResponse(const Response &response)
{
    QMutexLocker lock(&m_mutex);
    m_default = response;
}

LocalHttpServer::Response LocalHttpServer::page(const QByteArray &body)
{
    Response response;
    response.body = body;
    return response;
}

int LocalHttpServer::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_paths.size());
}

QList<QByteArray> LocalHttpServer::requestPaths() const
{
    QMutexLocker lock(&m_mutex);
    return m_paths;
}

qint64 LocalHttpServer::endlessBytesWritten() const
{
    QMutexLocker lock(&m_mutex);
    return m_endlessBytes;
}

int LocalHttpServer::openConnections() const
{
    QMutexLocker lock(&m_mutex);
    return m_openConnections;
}

void LocalHttpServer::noteConnection(int change)
{
    QMutexLocker lock(&m_mutex);
    m_openConnections += change;
}

LocalHttpServer::Response LocalHttpServer::responseFor(const QByteArray &path) const
{
    QMutexLocker lock(&m_mutex);
    const QString key = QString::fromUtf8(path);
    // The full path with query is tried first, then the path without query, then the default:
    // "/title?x=1" gets the "/title?x=1" response if set, else "/title", else m_default.
    const auto it = m_responses.constFind(key);
    if (it != m_responses.constEnd())
        return it.value();
    // The path without its query.
    const auto plain = m_responses.constFind(key.section(QLatin1Char('?'), 0, 0));
    return plain != m_responses.constEnd() ? plain.value() : m_default;
}

void LocalHttpServer::noteRequest(const QByteArray &path)
{
    QMutexLocker lock(&m_mutex);
    m_paths.append(path);
}

void LocalHttpServer::noteEndlessBytes(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_endlessBytes += bytes;
}
