#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Fetches the title of a web page so that it can stand as a node label. The
// page is read on a thread of its own, only up to the line holding "</title>"
// (or MAX_BYTES), and the caller waits at most MILLIS; then the request is
// aborted and its connection closed (PageReader, which also bounds the
// reply's headers). Only http and https are fetched. Make one scraper per
// fetch.
class WebPageScraper
{
public:
    static const QString START_TITLE;
    static const QString END_TITLE;
    static constexpr int MILLIS = 2000;
    static constexpr qint64 MAX_BYTES = 256 * 1024;
    static constexpr QChar SPACE_CHAR = u' ';

    // Stands in for the network in getPageTitleUsingWorker (tests of the
    // callers); an empty function puts the real fetch back.
    using TitleFetcher = std::function<std::optional<QString>(const QString &address)>;
    static void setTitleFetcher(TitleFetcher fetcher);

    WebPageScraper() = default;

    // The timed fetch: the cleaned title, or nothing after a failure, a page
    // without a title or MILLIS without an answer. Any thread but the fetch
    // thread may call it; it runs no event loop of its own.
    std::optional<QString> getPageTitleUsingWorker(const QString &address);
    // The same fetch, waiting without limit (the worker's own work).
    std::optional<QString> getPageTitle(const QString &address);
    std::optional<QString> getCurrentWebPageTitle();
    // The page's first lines, up to the one holding "</title>"; nothing after
    // a failure, which is logged.
    std::optional<QStringList> getPartialWebPage(const QString &address);

    // Finds and cleans the title in the lines; nothing without "</title>".
    static std::optional<QString> getPageTitleRaw(const QStringList &lines);
    static QString getPureTitle(const QString &text);
    static QString removeTitleTags(const QString &text);
    static QString removeStartTags(const QString &text);
    static QString removeEndTags(const QString &text);
    // Applies the character-reference table in its listed order.
    static QString convertHTML(const QString &text);
    // The last cleaning of a fetched title, after convertHTML: no control
    // characters (C0 but tab and line feed, DEL, C1, bidirectional
    // embeddings, overrides and isolates) and no ": " (which would end the
    // node's label early).
    static QString labelSafe(const QString &title);
    static bool containsIgnoreCase(const QString &text, const QString &target);
    // The table, in the order it is applied.
    static const QList<QPair<QString, QString>> &map();

    // The address as it may appear in the log: no user name, password or
    // query.
    static QString addressForLog(const QUrl &url);

    QString currentRequest() const { return m_currentRequest; }

private:
    std::optional<QStringList> fetchLines(const QString &address, int waitMillis);

    QString m_currentRequest;
};
