#pragma once

#include <QList>
#include <QUrl>

class QWidget;

// The desktop's browse action behind a seam: production hands addresses to
// QDesktopServices; tests install a RecordingDesktopOpener. GUI thread only.
class DesktopOpener
{
public:
    DesktopOpener() = default;
    virtual ~DesktopOpener() = default;
    DesktopOpener(const DesktopOpener &) = delete;
    DesktopOpener &operator=(const DesktopOpener &) = delete;

    // Whether a browse action exists at all.
    virtual bool isBrowseSupported() const = 0;
    // Starts the browse action; false when the desktop refused.
    virtual bool openUrl(const QUrl &url) = 0;

    // The opener in use: the installed one, else the system's.
    static DesktopOpener &instance();
    // Hands the address to the opener in use; when the desktop can't open it
    // (no browser, no program for it) the user is told what and why, over
    // the parent's window, and the log gets the line too.
    static bool openOrTell(QWidget *parent, const QUrl &url);
    // Installs an opener (not owned); nullptr puts the system's back.
    static void setInstance(DesktopOpener *opener);
};

// QDesktopServices::openUrl.
class SystemDesktopOpener final : public DesktopOpener
{
public:
    SystemDesktopOpener() = default;
    bool isBrowseSupported() const override;
    bool openUrl(const QUrl &url) override;
};

// Records every address instead of opening it. Installs itself for its
// lifetime and puts the previous opener back afterwards.
class RecordingDesktopOpener final : public DesktopOpener
{
public:
    RecordingDesktopOpener();
    ~RecordingDesktopOpener() override;

    bool isBrowseSupported() const override { return m_browseSupported; }
    bool openUrl(const QUrl &url) override;

    void setBrowseSupported(bool supported) { m_browseSupported = supported; }
    // What openUrl answers.
    void setOpenResult(bool result) { m_openResult = result; }
    const QList<QUrl> &urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

private:
    DesktopOpener *m_previous = nullptr;
    QList<QUrl> m_urls;
    bool m_browseSupported = true;
    bool m_openResult = true;
};
