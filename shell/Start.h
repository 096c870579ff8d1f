#pragma once

#include <QString>

class QWidget;

// The start-up sequence: the runtime check, then the settings of an existing
// user or the first-run set-up (product folder, Templates Folder, settings
// file, first Template). Everything it establishes goes into the process-wide
// settings and the log location; it keeps no state of its own. Messages are
// owned by the main window, which is not shown yet.
class Start final
{
public:
    explicit Start(QWidget *brindlow);

    // True when the main window may open.
    bool doStartup();

    bool isProperRuntimeVersion();
    // The same check on a given version text.
    bool isProperRuntimeVersion(const QString &versionText);
    bool isExistingUser() const;
    bool setUpForExistingUser();
    bool setUpForNewUser();
    bool loadPrefsFromFile();
    bool savePrefsMap();
    bool setInitialTemplatesFolder();
    bool createInitialTemplate();

    static void createFolderIfRequired(const QString &folder);
    static void setLogFile();

    void showPrefsFileErrorMsg(const QString &file);
    void showStandardMessage(const QString &text);

private:
    QWidget *m_brindlow;
};
