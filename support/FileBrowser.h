#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Hands web addresses, files and folders to the desktop's browse action (see
// DesktopOpener). Never shows a message: a failure writes "Can't display file"
// (text "R") to the log. Only absolute addresses with a scheme are handed over.
class FileBrowser
{
public:
    FileBrowser() = default;

    // Whether the desktop offers a browse action at all.
    static bool isDesktopSupported();
    static bool showUriInBrowser(const QUrl &address);
    // Reads the text as an address first; an unreadable one is logged.
    static bool showWebsiteInBrowser(const QString &text);
    static bool showFileInBrowser(const QString &file);
    // The file's absolute file address.
    static QUrl getUriForFile(const QString &file);
    static std::optional<QUrl> getUrlForFile(const QString &file);
    // One log line with the text.
    static void handleError(const QString &text);
    // Console output, off unless verbose is set.
    static void report(const QString &text);

    static bool verbose;
};
