#include "WebPageScraper.h"

#include "MyLogger.h"
#include "NodeTextRule.h"
#include "PageReader.h"
#include "Trim.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

const QString WebPageScraper::START_TITLE = QStringLiteral("<title>");
const QString WebPageScraper::END_TITLE = QStringLiteral("</title>");

namespace {

// How long the fetch thread itself lets one request run when nobody gives
// it a shorter limit, so that a page that trickles in never keeps it busy.
constexpr int kUnboundedDeadlineMillis = 30000;

QMutex g_fetcherMutex;
WebPageScraper::TitleFetcher g_fetcher;

WebPageScraper::TitleFetcher installedFetcher()
{
    QMutexLocker lock(&g_fetcherMutex);
    return g_fetcher;
}

class TitleRequest;

// What the waiting caller and the fetch thread share for one request.
struct FetchResult
{
    QMutex mutex;
    QSemaphore done;
    std::optional<QStringList> lines;
    bool abandoned = false;
    // Touched on the fetch thread only.
    QPointer<TitleRequest> request;
};

// Any URL inside a failure text loses its user name, password and query.
QString scrubUrls(const QString &text)
{
    static const QRegularExpression urlPattern(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'<>]+"));
    QString result;
    qsizetype last = 0;
    auto it = urlPattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        result += WebPageScraper::addressForLog(QUrl(match.captured()));
        last = match.capturedEnd();
    }
    result += text.mid(last);
    return result;
}

void logFailure(const QUrl &url, const QString &reason)
{
    MyLogger().log(QStringLiteral("Can't read web page %1: %2").arg(WebPageScraper::addressForLog(url), reason));
}

// One page read on the fetch thread: line by line up to the line holding
// "</title>", at most MAX_BYTES.
class TitleRequest final : public QObject
{
public:
    TitleRequest(std::shared_ptr<FetchResult> result, const QUrl &url, int deadlineMillis, QObject *parent)
        : QObject(parent)
        , m_result(std::move(result))
        , m_url(url)
    {
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(deadlineMillis);
        connect(&m_deadline, &QTimer::timeout, this, [this] { stop(); });
    }

    ~TitleRequest() override
    {
        // Nobody may wait for ever on a request that the shutdown dropped.
        finish(std::nullopt, false);
    }

    void start()
    {
        m_result->request = this;
        m_reader = new PageReader(this);
        connect(m_reader, &PageReader::bodyReceived, this, [this](const QByteArray &bytes) { takeBody(bytes); });
        connect(m_reader, &PageReader::finished, this, [this](const QString &error) { onFinished(error); });
        m_deadline.start();
        m_reader->start(m_url);
    }

    // The caller stopped waiting: end quietly.
    void stop()
    {
        finish(std::nullopt);
        stopReader();
    }

private:
    void takeBody(const QByteArray &bytes)
    {
        if (m_finished)
            return;
        const qint64 room = WebPageScraper::MAX_BYTES - m_bytesRead;
        const QByteArray chunk = bytes.left(qMax<qint64>(0, room));
        m_bytesRead += chunk.size();
        if (takeLines(chunk)) {
            succeed();
            return;
        }
        if (m_bytesRead >= WebPageScraper::MAX_BYTES) {
            // A page without a title in its first bytes has none for us.
            flushLastLine();
            succeed();
        }
    }

    // Splits off the complete lines; true once a line holds "</title>".
    bool takeLines(const QByteArray &chunk)
    {
        qsizetype start = 0;
        if (m_pendingCr && !chunk.isEmpty() && chunk.at(0) == '\n')
            start = 1;
        m_pendingCr = false;
        for (qsizetype i = start; i < chunk.size(); ++i) {
            const char c = chunk.at(i);
            if (c != '\n' && c != '\r')
                continue;
            m_partial.append(chunk.constData() + start, i - start);
            if (c == '\r') {
                if (i + 1 < chunk.size()) {
                    if (chunk.at(i + 1) == '\n')
                        ++i;
                } else {
                    m_pendingCr = true;
                }
            }
            start = i + 1;
            if (addLine())
                return true;
        }
        m_partial.append(chunk.constData() + start, chunk.size() - start);
        return false;
    }

    bool addLine()
    {
        const QString line = QString::fromLocal8Bit(m_partial);
        m_partial.clear();
        m_lines.append(line);
        return WebPageScraper::containsIgnoreCase(line, WebPageScraper::END_TITLE);
    }

    void flushLastLine()
    {
        if (!m_partial.isEmpty())
            addLine();
    }

    void onFinished(const QString &error)
    {
        if (m_finished)
            return;
        if (!error.isEmpty()) {
            fail(error);
            return;
        }
        flushLastLine();
        succeed();
    }

    void succeed()
    {
        finish(m_lines);
        stopReader();
    }

    void fail(const QString &reason)
    {
        bool abandoned = false;
        {
            QMutexLocker lock(&m_result->mutex);
            abandoned = m_result->abandoned;
        }
        if (!m_finished && !abandoned)
            logFailure(m_url, scrubUrls(reason));
        finish(std::nullopt);
        stopReader();
    }

    void finish(const std::optional<QStringList> &lines, bool deleteLaterToo = true)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_deadline.stop();
        {
            QMutexLocker lock(&m_result->mutex);
            m_result->lines = lines;
        }
        m_result->done.release();
        if (deleteLaterToo)
            deleteLater();
    }

    // Ends the reading and its connection at once.
    void stopReader()
    {
        if (m_reader)
            m_reader->stop();
    }

    std::shared_ptr<FetchResult> m_result;
    QUrl m_url;
    QPointer<PageReader> m_reader;
    QTimer m_deadline;
    QStringList m_lines;
    QByteArray m_partial;
    qint64 m_bytesRead = 0;
    bool m_pendingCr = false;
    bool m_finished = false;
};

// The thread that reads web pages, with its own event loop; started at the
// first fetch, stopped with the application.
class FetchThread final : public QThread
{
public:
    static FetchThread *get()
    {
        QMutexLocker lock(&s_mutex);
        if (!s_instance) {
            if (!QCoreApplication::instance())
                return nullptr;
            s_instance = new FetchThread;
            s_instance->setObjectName(QStringLiteral("Web page title fetch"));
            s_instance->start();
            s_instance->m_ready.acquire();
            qAddPostRoutine(&FetchThread::shutdown);
        }
        return s_instance;
    }

    // Runs the function on the fetch thread; false when it is shutting down.
    bool post(std::function<void(QObject *context)> work)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_context)
            return false;
        QObject *context = m_context;
        return QMetaObject::invokeMethod(
            context, [context, work = std::move(work)] { work(context); }, Qt::QueuedConnection);
    }

    static void shutdown()
    {
        FetchThread *thread = nullptr;
        {
            QMutexLocker lock(&s_mutex);
            thread = s_instance;
            s_instance = nullptr;
        }
        if (!thread)
            return;
        thread->quit();
        thread->wait();
        delete thread;
    }

protected:
    void run() override
    {
        {
            QObject context;
            {
                QMutexLocker lock(&m_mutex);
                m_context = &context;
            }
            m_ready.release();
            exec();
            QMutexLocker lock(&m_mutex);
            m_context = nullptr;
        }
    }

private:
    FetchThread() = default;

    static QMutex s_mutex;
    static FetchThread *s_instance;

    QMutex m_mutex;
    QSemaphore m_ready;
    QObject *m_context = nullptr;
};

QMutex FetchThread::s_mutex;
FetchThread *FetchThread::s_instance = nullptr;

// Characters a page may put in its title to hide or disguise text: DEL and
// the C1 controls (a terminal's escape sequences), and the bidirectional
// embeddings, overrides and isolates (an override shows "exe.pdf" as
// "fdp.exe"). Text the user types or pastes keeps them.
bool isHiddenControl(char16_t c)
{
    return (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString withoutHiddenControls(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!isHiddenControl(c.unicode()))
            result.append(c);
    }
    return result;
}

// The cleaned title in the lines read, with the references replaced.
std::optional<QString> titleFromLines(const std::optional<QStringList> &lines)
{
    if (!lines)
        return std::nullopt;
    const std::optional<QString> title = WebPageScraper::getPageTitleRaw(*lines);
    if (!title)
        return std::nullopt;
    return WebPageScraper::labelSafe(WebPageScraper::convertHTML(*title));
}

} // namespace

void WebPageScraper::setTitleFetcher(TitleFetcher fetcher)
{
    QMutexLocker lock(&g_fetcherMutex);
    g_fetcher = std::move(fetcher);
}

std::optional<QString> WebPageScraper::getPageTitleUsingWorker(const QString &address)
{
    m_currentRequest = address;
    if (const TitleFetcher fetcher = installedFetcher())
        return fetcher(address);
    return titleFromLines(fetchLines(address, MILLIS));
}

std::optional<QString> WebPageScraper::getPageTitle(const QString &address)
{
    return titleFromLines(getPartialWebPage(address));
}

std::optional<QString> WebPageScraper::getCurrentWebPageTitle()
{
    return getPageTitle(m_currentRequest);
}

std::optional<QStringList> WebPageScraper::getPartialWebPage(const QString &address)
{
    return fetchLines(address, -1);
}

std::optional<QStringList> WebPageScraper::fetchLines(const QString &address, int waitMillis)
{
    const QUrl url(address);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        logFailure(url, QStringLiteral("not an http or https address"));
        return std::nullopt;
    }
    FetchThread *thread = FetchThread::get();
    if (!thread) {
        logFailure(url, QStringLiteral("no application to run the request"));
        return std::nullopt;
    }
    if (QThread::currentThread() == thread)
        return std::nullopt;

    auto result = std::make_shared<FetchResult>();
    const int deadline = waitMillis < 0 ? kUnboundedDeadlineMillis : waitMillis + 1000;
    const bool posted = thread->post([result, url, deadline](QObject *context) {
        auto *request = new TitleRequest(result, url, deadline, context);
        request->start();
    });
    if (!posted)
        return std::nullopt;

    bool answered = true;
    if (waitMillis < 0)
        result->done.acquire();
    else
        answered = result->done.tryAcquire(1, waitMillis);
    if (!answered) {
        {
            QMutexLocker lock(&result->mutex);
            result->abandoned = true;
        }
        thread->post([result](QObject *) {
            if (result->request)
                result->request->stop();
        });
        return std::nullopt;
    }
    QMutexLocker lock(&result->mutex);
    return result->lines;
}

std::optional<QString> WebPageScraper::getPageTitleRaw(const QStringList &lines)
{
    qsizetype end = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (containsIgnoreCase(lines.at(i), END_TITLE)) {
            end = i;
            break;
        }
    }
    if (end < 0)
        return std::nullopt;
    qsizetype start = end;
    for (qsizetype i = 0; i <= end; ++i) {
        if (containsIgnoreCase(lines.at(i), START_TITLE)) {
            start = i;
            break;
        }
    }
    QString joined;
    for (qsizetype i = start; i <= end; ++i)
        joined += Trim::trim(lines.at(i));
    return getPureTitle(joined);
}

QString WebPageScraper::getPureTitle(const QString &text)
{
    QString title = removeTitleTags(text);
    // One pass leaves a ": " behind wherever colons run ("a:: b" gives
    // "a: b"); the title must hold none, or the node splits inside it.
    while (title.contains(QStringLiteral(": ")))
        title.replace(QStringLiteral(": "), QStringLiteral(" "));
    title.replace(QLatin1Char('['), SPACE_CHAR);
    title.replace(QLatin1Char(']'), SPACE_CHAR);
    return Trim::trim(title);
}

QString WebPageScraper::removeTitleTags(const QString &text)
{
    return Trim::trim(removeEndTags(removeStartTags(text)));
}

QString WebPageScraper::removeStartTags(const QString &text)
{
    const qsizetype at = text.lastIndexOf(START_TITLE, -1, Qt::CaseInsensitive);
    return at < 0 ? text : text.mid(at + START_TITLE.size());
}

QString WebPageScraper::removeEndTags(const QString &text)
{
    const qsizetype at = text.indexOf(END_TITLE, 0, Qt::CaseInsensitive);
    return at < 0 ? text : text.left(at);
}

QString WebPageScraper::convertHTML(const QString &text)
{
    QString result = text;
    for (const auto &entry : map())
        result.replace(entry.first, entry.second);
    return result;
}

QString WebPageScraper::labelSafe(const QString &title)
{
    // The references can make a ": " again ("&#58;&#58; " gives ":: ", and
    // the table's own ": " entry then ": - "); bytes of the page may hold
    // control characters, which must never reach a Template file, nor
    // reach a label that shows something else than it holds.
    QString safe = withoutHiddenControls(NodeTextRule::withoutControls(title));
    while (safe.contains(QStringLiteral(": ")))
        safe.replace(QStringLiteral(": "), QStringLiteral(" - "));
    return safe;
}

bool WebPageScraper::containsIgnoreCase(const QString &text, const QString &target)
{
    return text.contains(target, Qt::CaseInsensitive);
}

const QList<QPair<QString, QString>> &WebPageScraper::map()
{
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&#34;"), QStringLiteral("\"")},
        {QStringLiteral("&amp;"), QStringLiteral("&")},
        {QStringLiteral("&#38;"), QStringLiteral("&")},
        {QStringLiteral("&apos;"), QStringLiteral("'")},
        {QStringLiteral("&#39;"), QStringLiteral("'")},
        {QStringLiteral("&#039;"), QStringLiteral("'")},
        {QStringLiteral("&#8217"), QStringLiteral("'")},
        {QStringLiteral("&#47"), QStringLiteral("/")},
        {QStringLiteral("&#124;"), QStringLiteral("/")},
        {QStringLiteral("&#58;"), QStringLiteral(":")},
        {QStringLiteral("&#58; "), QStringLiteral(" - ")},
        {QStringLiteral(": "), QStringLiteral(" - ")},
        {QStringLiteral("&#59;"), QStringLiteral(";")},
        {QStringLiteral("&lt;"), QStringLiteral("<")},
        {QStringLiteral("&#60;"), QStringLiteral("<")},
        {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&#62;"), QStringLiteral(">")},
        {QStringLiteral("&#63;"), QStringLiteral("?")},
        {QStringLiteral("&#124"), QStringLiteral("-")},
        {QStringLiteral("&#8211;"), QStringLiteral("-")},
    };
    return table;
}

QString WebPageScraper::addressForLog(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}
