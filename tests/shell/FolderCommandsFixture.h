#pragma once

// Set-up shared by the Templates Folder command tests: real folders below a
// temporary home, the folders file, and the main window started in one of them.

#include "BrindlowFixture.h"

#include "Combo_Folders.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class FolderCommandsFixture : public QObject
{
    Q_OBJECT

public:
    static inline const QString CANT_CHANGE = QStringLiteral("Can't change folder to");
    static inline const QString KEEP_ONE = QStringLiteral("Must keep one Templates Folder");

    static Combo_Folders *mainList(Brindlow &w);
    static Combo_Folders *prefsList(Brindlow &w);

protected:
    void initFixture();
    void cleanupFixture();

    BrindlowFixture &f() { return *m_fixture; }
    // A folder below the temporary home holding one Template per name.
    QString makeFolder(const QString &name, const QStringList &templates = {});
    void writeFoldersFile(const QStringList &lines);
    QStringList foldersFileLines() const;
    // Starts with the folders file listing these folders and the first
    // Template of the current folder loaded.
    std::unique_ptr<Brindlow> startIn(const QString &current, const QStringList &listed);
    QString path(const QString &name) const { return m_fixture->home().filePath(name); }

    std::unique_ptr<BrindlowFixture> m_fixture;
};
