/*
 * Fetches one page with a small hand-written HTTP/1.1 client driven by socket signals and a state
 * machine Idle → Head → Body → Done. connectTo opens a plain or TLS socket, and sendRequest writes
 * the GET once it is connected or encrypted. onReadyRead takes bounded reads, splits off heads
 * with headEnd and hands them to takeHead, which picks a framing or follows a redirect on a fresh
 * connection. takeBody and takeChunked strip the framing and pass body bytes to emitBody. finish
 * moves to Done only once, drops the socket and emits finished; a redirect resets the
 * per-connection counters but keeps m_redirects and m_bytesRead.
 */
#include "PageReader.h"

#include <QList>
#include <QPair>
#include <QTcpSocket>

#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace {

// A chunk-size line or a line ending a chunk is never longer.
constexpr qsizetype MAX_CHUNK_LINE = 1024;

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The end of the head (after its blank line) in bytes, -1 when incomplete.
qsizetype headEnd(const QByteArray &bytes)
{
    // Whichever blank line comes first ends the head: in "X\n\nY\r\n\r\n", lf = 1 and crlf = 4, so
    // the end is 3; in "A\r\n\r\n" it is 5.
    const qsizetype crlf = bytes.indexOf("\r\n\r\n");
    const qsizetype lf = bytes.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf + 2 <= lf))
        return crlf + 4;
    return lf >= 0 ? lf + 2 : -1;
}

// valid is set only after a status line was parsed.
struct Head
{
    bool valid = false;
    int status = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> fields; // names in lower case

    // This is a linear search where the first field of a name wins. The name must be given in
    // lower case, because the names are stored lowered.
    QByteArray value(const char *name) const
    {
        for (const auto &field : fields) {
            if (field.first == name)
                return field.second;
        }
        return {};
    }
};

Head parseHead(const QByteArray &bytes)
{
    Head head;
    // Lines are split on line feeds alone; a carriage return before a line feed goes with
    // trimmed().
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty())
        return head;
    const QByteArray statusLine = lines.first().trimmed();
    const QList<QByteArray> parts = statusLine.split(' ');
    if (parts.size() < 2 || !parts.at(0).startsWith("HTTP/") || parts.at(1).size() != 3)
        return head;
    bool ok = false;
    head.status = parts.at(1).toInt(&ok);
    if (!ok)
        return head;
    // Skipping the version and then five characters (a space, the three-digit status and a space)
    // leaves the reason: "HTTP/1.1 404 Not Found" gives mid(13) = "Not Found".
    head.reason = statusLine.mid(parts.at(0).size() + 5).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or with nothing before it, is skipped; this includes the blank
        // line that ends the head.
        if (colon <= 0)
            continue;
        head.fields.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    head.valid = true;
    return head;
}

bool isRedirect(int status)
{
    // Only these codes are followed; any other 3xx goes on as a page with a body.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

PageReader::PageReader(QObject *parent) : QObject(parent) {}

PageReader::~PageReader()
{
    dropSocket();
}

void PageReader::start(const QUrl &url)
{
    // A reader runs only once: after Done, the state never returns to Idle.
    if (m_state != State::Idle)
        return;
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty()) {
        // An unusable address is reported through finished before start returns.
        m_state = State::Head;
        finish(QStringLiteral("not an http or https address"));
        return;
    }
    connectTo(url);
}

void PageReader::stop()
{
    m_state = State::Done;
    dropSocket();
}

void PageReader::connectTo(const QUrl &url)
{
    // The fragment is never sent to the server.
    m_url = url.adjusted(QUrl::RemoveFragment);
    m_state = State::Head;
    // These counters are per connection and are reset for every redirect target; m_redirects and
    // m_bytesRead carry over.
    m_pending.clear();
    m_headBytes = 0;
    m_interimReplies = 0;
    const bool secure = m_url.scheme() == QLatin1String("https");
    QAbstractSocket *socket = nullptr;
#if QT_CONFIG(ssl)
    if (secure) {
        if (!QSslSocket::supportsSsl()) {
            finish(QStringLiteral("TLS is not available"));
            return;
        }
        auto *ssl = new QSslSocket(this);
        // With TLS, the request waits for the handshake to end, not merely for the TCP connection.
        connect(ssl, &QSslSocket::encrypted, this, &PageReader::sendRequest);
        socket = ssl;
    }
#endif
    // Without TLS support built in, an https address fails here.
    if (!socket) {
        if (secure) {
            finish(QStringLiteral("TLS is not available"));
            return;
        }
        socket = new QTcpSocket(this);
        connect(socket, &QAbstractSocket::connected, this, &PageReader::sendRequest);
    }
    // Memory stays bounded whatever the server sends: the socket stops
    // taking data from the system while its buffer is full.
    socket->setReadBufferSize(READ_CHUNK);
    connect(socket, &QIODevice::readyRead, this, &PageReader::onReadyRead);
    connect(socket, &QAbstractSocket::disconnected, this, &PageReader::onDisconnected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &PageReader::onSocketError);
    m_socket = socket;
    const QString host = m_url.host(QUrl::FullyEncoded);
    // Without an explicit port, the scheme's default is used.
    const quint16 port = quint16(m_url.port(secure ? 443 : 80));
#if QT_CONFIG(ssl)
    if (auto *ssl = qobject_cast<QSslSocket *>(socket)) {
        ssl->connectToHostEncrypted(host, port);
        return;
    }
#endif
    socket->connectToHost(host, port);
}

void PageReader::sendRequest()
{
    // A connected or encrypted signal that arrives after the reading ended does nothing.
    if (!m_socket || m_state != State::Head)
        return;
    QByteArray path = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (m_url.hasQuery())
        path += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal host is put in brackets, and the port is written only when the address gave
    // one.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    // "Connection: close" lets a body without a length end at disconnect, and "identity" means the
    // body needs no decompression.
    m_socket->write("GET " + path + " HTTP/1.1\r\nHost: " + host
                    + "\r\nUser-Agent: Mozilla/5.0\r\nAccept: */*\r\nAccept-Encoding: identity\r\n"
                      "Connection: close\r\n\r\n");
}

void PageReader::onReadyRead()
{
    if (!m_socket || m_state == State::Done)
        return;
    // One call reads at most READ_CHUNK bytes; head bytes count toward bytesRead too.
    const QByteArray bytes = m_socket->read(READ_CHUNK);
    m_bytesRead += bytes.size();
    if (m_socket && m_socket->bytesAvailable() > 0) {
        // The rest after the other events: stop() must always get its turn.
        QMetaObject::invokeMethod(this, &PageReader::onReadyRead, Qt::QueuedConnection);
    }
    if (m_state == State::Body) {
        takeBody(bytes);
        return;
    }
    // Head bytes gather in m_pending until a blank line arrives.
    m_pending += bytes;
    while (m_state == State::Head) {
        // The interim replies taken so far count: a server that sends them
        // without end must not keep the reader going.
        const qsizetype end = headEnd(m_pending);
        // The limit applies to the completed head, or to everything pending when no end is known
        // yet: 60000 earlier head bytes plus 6000 pending gives 66000 > 65536, so the reading
        // fails.
        if (m_headBytes + (end < 0 ? m_pending.size() : end) > MAX_HEAD_BYTES) {
            finish(QStringLiteral("reply header larger than %1 bytes").arg(MAX_HEAD_BYTES));
            return;
        }
        if (end < 0)
            return;
        const QByteArray head = m_pending.left(end);
        const QByteArray rest = m_pending.mid(end);
        m_pending.clear();
        m_headBytes += end;
        // False also covers a redirect: connectTo has already cleared m_pending for the new
        // connection, so the rest of the old reply must not be used.
        if (!takeHead(head))
            return;
        // A 1xx reply other than 101 leaves the state at Head, and the bytes after it are parsed
        // as the next head.
        if (m_state == State::Head) { // an interim reply; the real one follows
            if (++m_interimReplies > MAX_INTERIM_REPLIES) {
                finish(QStringLiteral("more than %1 interim replies").arg(MAX_INTERIM_REPLIES));
                return;
            }
            m_pending = rest;
        } else if (!rest.isEmpty()) {
            // Body bytes that arrived in the same read as the head.
            takeBody(rest);
        }
    }
}

bool PageReader::takeHead(const QByteArray &bytes)
{
    const Head head = parseHead(bytes);
    if (!head.valid) {
        finish(QStringLiteral("not an HTTP reply"));
        return false;
    }
    // An interim reply is skipped; 101 would switch protocols and ends the reading.
    if (head.status >= 100 && head.status < 200) {
        if (head.status != 101)
            return true;
        finish(QStringLiteral("unexpected protocol switch"));
        return false;
    }
    const QByteArray location = head.value("location");
    if (isRedirect(head.status) && !location.isEmpty()) {
        if (++m_redirects > MAX_REDIRECTS) {
            finish(QStringLiteral("too many redirects"));
            return false;
        }
        // A relative Location is resolved against the address just requested.
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
        if (!next.isValid() || !isWebScheme(next.scheme()) || next.host().isEmpty()) {
            finish(QStringLiteral("redirect to an address that is not http or https"));
            return false;
        }
        if (m_url.scheme() == QLatin1String("https") && next.scheme() == QLatin1String("http")) {
            finish(QStringLiteral("redirect from https to http refused"));
            return false;
        }
        // The old socket is dropped first so its signals no longer reach this reader.
        dropSocket();
        connectTo(next);
        return false;
    }
    if (head.status >= 400) {
        finish(QStringLiteral("server replied %1 %2").arg(head.status).arg(QString::fromLatin1(head.reason)));
        return false;
    }
    // These statuses have no body, so the page ends empty and without error.
    if (head.status == 204 || head.status == 304) {
        finish(QString());
        return false;
    }
    m_state = State::Body;
    // Chunked framing takes precedence over any Content-Length.
    if (head.value("transfer-encoding").toLower().contains("chunked")) {
        m_framing = Framing::Chunked;
        m_chunkState = ChunkState::Size;
        return true;
    }
    bool ok = false;
    const qint64 length = head.value("content-length").toLongLong(&ok);
    // A missing or unreadable Content-Length leaves the body running until the connection closes.
    if (ok && length >= 0) {
        m_framing = Framing::Length;
        m_remaining = length;
        if (length == 0) {
            finish(QString());
            return false;
        }
        return true;
    }
    m_framing = Framing::UntilClose;
    return true;
}

void PageReader::takeBody(const QByteArray &bytes)
{
    switch (m_framing) {
    case Framing::UntilClose:
        emitBody(bytes);
        return;
    case Framing::Length: {
        // Bytes beyond the announced length are dropped.
        const QByteArray part = bytes.left(qMin<qint64>(m_remaining, bytes.size()));
        m_remaining -= part.size();
        emitBody(part);
        // emitBody may already have ended the reading through a slot that called stop().
        if (m_state != State::Done && m_remaining == 0)
            finish(QString());
        return;
    }
    case Framing::Chunked:
        takeChunked(bytes);
        return;
    }
}

void PageReader::takeChunked(QByteArray bytes)
{
    qsizetype at = 0;
    // The line that ends at the next line feed, joined to what came before.
    const auto takeLine = [&](QByteArray &line) {
        const qsizetype end = bytes.indexOf('\n', at);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        m_pending.append(bytes.constData() + at, stop - at);
        at = end < 0 ? bytes.size() : end + 1;
        if (m_pending.size() > MAX_CHUNK_LINE) {
            finish(QStringLiteral("malformed chunked reply"));
            return false;
        }
        if (end < 0)
            return false;
        line = m_pending.trimmed();
        m_pending.clear();
        return true;
    };
    while (at < bytes.size() && m_state == State::Body) {
        QByteArray line;
        switch (m_chunkState) {
        case ChunkState::Size: {
            if (!takeLine(line))
                return;
            bool ok = false;
            // The size is hex and any extension after ';' is ignored: "1a;x=y" gives 26.
            const qint64 size = line.split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                finish(QStringLiteral("malformed chunked reply"));
                return;
            }
            m_remaining = size;
            // A zero-size chunk is the last one, and trailer lines follow it.
            m_chunkState = size == 0 ? ChunkState::Trailer : ChunkState::Data;
            break;
        }
        case ChunkState::Data: {
            // This takes what is left of the chunk or of this read, whichever is smaller: 10
            // remaining of a chunk with 4 bytes read gives 4 now and 6 later.
            const qsizetype take = qsizetype(qMin<qint64>(m_remaining, bytes.size() - at));
            const QByteArray part = bytes.mid(at, take);
            at += take;
            m_remaining -= take;
            if (m_remaining == 0)
                m_chunkState = ChunkState::DataEnd;
            emitBody(part);
            break;
        }
        case ChunkState::DataEnd:
            if (!takeLine(line))
                return;
            if (!line.isEmpty()) {
                finish(QStringLiteral("malformed chunked reply"));
                return;
            }
            m_chunkState = ChunkState::Size;
            break;
        case ChunkState::Trailer:
            if (!takeLine(line))
                return;
            // The empty line after the trailers ends the page normally.
            if (line.isEmpty()) {
                finish(QString());
                return;
            }
            // Trailer lines count against the same head limit as the heads of this connection.
            m_headBytes += line.size();
            if (m_headBytes > MAX_HEAD_BYTES) {
                finish(QStringLiteral("reply header larger than %1 bytes").arg(MAX_HEAD_BYTES));
                return;
            }
            break;
        }
    }
}

void PageReader::emitBody(const QByteArray &bytes)
{
    // Nothing is emitted after the reading ended, including from a slot of an earlier emission.
    if (!bytes.isEmpty() && m_state != State::Done)
        emit bodyReceived(bytes); // may stop the reader
}

void PageReader::onDisconnected()
{
    // What the socket still holds was sent before the end.
    while (m_socket && m_state != State::Done && m_socket->bytesAvailable() > 0)
        onReadyRead();
    if (m_state == State::Done)
        return;
    // Only a body framed by the connection's close ends normally here; any other state means the
    // reply was cut off.
    if (m_state == State::Body && m_framing == Framing::UntilClose)
        finish(QString());
    else if (m_state == State::Body)
        finish(QStringLiteral("connection closed before the page ended"));
    else
        finish(QStringLiteral("connection closed without a reply"));
}

void PageReader::onSocketError()
{
    if (!m_socket || m_state == State::Done)
        return;
    // The end of the connection is handled when it is disconnected.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    finish(m_socket->errorString());
}

void PageReader::finish(const QString &error)
{
    // finished is emitted at most once.
    if (m_state == State::Done)
        return;
    m_state = State::Done;
    dropSocket();
    emit finished(error);
}

void PageReader::dropSocket()
{
    QAbstractSocket *socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    // The slots are disconnected before abort, so aborting cannot call back into this reader;
    // deleteLater is used because this may run inside one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
