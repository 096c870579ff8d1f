/*
 * One process-wide pointer picks the opener in use: setInstance writes it, and instance reads it,
 * falling back to a function-local SystemDesktopOpener when it is null. openOrTell asks the opener
 * in use and logs and shows a message when it cannot open. RecordingDesktopOpener stores the
 * pointer it replaced and puts it back when destroyed.
 */
#include "DesktopOpener.h"

#include "LabelHandler.h"
#include "MyLogger.h"
#include "PrintableText.h"
#include "Prompter.h"

#include <QDesktopServices>
#include <QGuiApplication>

#include <atomic>

namespace {

std::atomic<DesktopOpener *> g_installed{nullptr};

} // namespace

DesktopOpener &DesktopOpener::instance()
{
    if (DesktopOpener *installed = g_installed.load())
        return *installed;
    static SystemDesktopOpener system;
    return system;
}

void DesktopOpener::setInstance(DesktopOpener *opener)
{
    g_installed.store(opener);
}

bool DesktopOpener::openOrTell(QWidget *parent, const QUrl &url)
{
    DesktopOpener &opener = instance();
    // openUrl is never tried when no browse action exists, and either failure leads to the same
    // message.
    if (opener.isBrowseSupported() && opener.openUrl(url))
        return true;
    // Qt says why only on the terminal; this is the reason the user can act on.
    const QString what = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QString message = LabelHandler::get(QStringLiteral("R")) + QStringLiteral(": ")
                            + PrintableText::of(what) + QLatin1Char('\n')
                            + LabelHandler::get(QStringLiteral("jr"));
    // The log gets the message on one line, with its line break turned into ": ".
    MyLogger::logLine(QString(message).replace(QLatin1Char('\n'), QStringLiteral(": ")));
    Prompter::instance()->showInformation(parent, message);
    return false;
}

bool SystemDesktopOpener::isBrowseSupported() const
{
    // This is true only when the application object is a QGuiApplication or a subclass; a plain
    // QCoreApplication, or none, gives false.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

bool SystemDesktopOpener::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

RecordingDesktopOpener::RecordingDesktopOpener()
    : m_previous(g_installed.load())
{
    setInstance(this);
}

RecordingDesktopOpener::~RecordingDesktopOpener()
{
    setInstance(m_previous);
}

bool RecordingDesktopOpener::openUrl(const QUrl &url)
{
    m_urls.append(url);
    return m_openResult;
}
