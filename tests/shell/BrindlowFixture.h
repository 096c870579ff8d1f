#pragma once

#include "Brindlow.h"
#include "DesktopOpener.h"
#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// A whole program against a fresh temporary home (HOME and the working
// folder), with the desktop opener replaced by a recorder and every dialog
// answered by a script. start() runs the real start-up task.
class BrindlowFixture final : public QObject
{
public:
    BrindlowFixture();
    ~BrindlowFixture() override;

    TestHome &home() { return m_home; }
    ScriptedPrompter &prompter() { return m_prompter; }
    RecordingDesktopOpener &opener() { return m_opener; }

    // The start-up task; nothing when it failed.
    std::unique_ptr<Brindlow> start();
    // How often a main window was shown since the fixture was made.
    int windowsShown() const { return m_windowsShown; }

    // Absolute paths below the product folder "Brindlow".
    QString productPath(const QString &relative = QString()) const;
    QString templatesFolder() const { return productPath(QStringLiteral("Templates")); }
    QString settingsFile() const { return productPath(QStringLiteral("Data/Settings.txt")); }

    // The built-in defaults with the product's Templates Folder set.
    static QMap<QString, QString> defaultSettings();
    // Writes Settings.txt: the header line, then one line per entry.
    void writeSettings(const QMap<QString, QString> &settings);
    void writeSettingsLines(const QStringList &lines);
    // Writes a Template file into the product's Templates Folder.
    void writeTemplate(const QString &name, const QStringList &lines);
    // The settings file's lines.
    QStringList settingsLines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TestHome m_home;
    ScriptedPrompter m_prompter;
    RecordingDesktopOpener m_opener;
    int m_windowsShown = 0;
};
