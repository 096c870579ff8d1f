#include "DesktopOpener.h"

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

bool SystemDesktopOpener::isBrowseSupported() const
{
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
