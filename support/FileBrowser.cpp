/*
 * Checks each address before handing it to the DesktopOpener in use, and logs any failure instead
 * of telling the user. The text and file entry points build a QUrl and end in showUriInBrowser.
 */
#include "FileBrowser.h"

#include "DesktopOpener.h"
#include "LabelHandler.h"
#include "MyLogger.h"

#include <QFileInfo>
#include <QTextStream>

bool FileBrowser::verbose = false;

namespace {

QString message()
{
    return LabelHandler::get(QStringLiteral("R"));
}

// Only absolute addresses with a scheme reach the desktop.
bool isHandOverable(const QUrl &address)
{
    // A text with no scheme, such as a bare host name, parses as relative and is refused.
    return address.isValid() && !address.isRelative() && !address.scheme().isEmpty();
}

} // namespace

bool FileBrowser::isDesktopSupported()
{
    return DesktopOpener::instance().isBrowseSupported();
}

bool FileBrowser::showUriInBrowser(const QUrl &address)
{
    DesktopOpener &opener = DesktopOpener::instance();
    // The checks stop at the first failure, so openUrl is reached only for a usable address on a
    // desktop with a browse action. Each failure logs the same label text.
    if (!isHandOverable(address) || !opener.isBrowseSupported() || !opener.openUrl(address)) {
        handleError(message());
        return false;
    }
    return true;
}

bool FileBrowser::showWebsiteInBrowser(const QString &text)
{
    // StrictMode rejects text that the tolerant parser would repair; in that case the parser's own
    // reason is logged, not the label.
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid()) {
        handleError(address.errorString());
        return false;
    }
    return showUriInBrowser(address);
}

bool FileBrowser::showFileInBrowser(const QString &file)
{
    return showUriInBrowser(getUriForFile(file));
}

QUrl FileBrowser::getUriForFile(const QString &file)
{
    // A relative path is resolved against the current working folder first.
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
}

std::optional<QUrl> FileBrowser::getUrlForFile(const QString &file)
{
    const QUrl address = getUriForFile(file);
    if (!address.isValid()) {
        handleError(address.errorString());
        return std::nullopt;
    }
    return address;
}

void FileBrowser::handleError(const QString &text)
{
    MyLogger::logLine(text);
}

void FileBrowser::report(const QString &text)
{
    // This writes to standard output only while verbose is set, and verbose starts off.
    if (verbose)
        QTextStream(stdout) << text << Qt::endl;
}
