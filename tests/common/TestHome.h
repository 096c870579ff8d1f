#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder that serves as HOME and as the working folder for as
// long as the object lives; both are restored afterwards. Tests build every file
// they need below it, so nothing reaches the real home folder.
class TestHome final
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // Absolute path of a file or folder below the temporary home.
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

    // Writes bytes to a file below the home, creating its folders.
    bool writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QString m_oldWorkingDir;
};
