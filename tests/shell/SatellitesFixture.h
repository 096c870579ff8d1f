#pragma once

#include "DesktopOpener.h"
#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class Template;
class TemplatesList;
class ThinScrollPane;

// The world of a satellite window's test: a fresh temporary home (HOME and
// the working folder), the built-in default settings with the product's
// Templates Folder (created) as the current one, texts read afresh, every
// dialog answered by a script and every address recorded instead of opened.
// On request a Template view and a Templates list over that folder, wired the
// way the main window wires them (selecting a name loads it).
class SatellitesFixture final
{
public:
    SatellitesFixture();
    ~SatellitesFixture();
    SatellitesFixture(const SatellitesFixture &) = delete;
    SatellitesFixture &operator=(const SatellitesFixture &) = delete;

    TestHome &home() { return m_home; }
    ScriptedPrompter &prompter() { return m_prompter; }
    RecordingDesktopOpener &opener() { return m_opener; }

    // Absolute paths below the product folder "Brindlow".
    QString productPath(const QString &relative = QString()) const;
    QString templatesFolder() const { return productPath(QStringLiteral("Templates")); }
    QString archivesFolder() const { return productPath(QStringLiteral("Archives")); }

    // Writes Templates/<name>.txt.
    bool writeTemplate(const QString &name, const QByteArray &bytes);
    QByteArray readFile(const QString &path) const;
    // The text after ": " of every line of the log.
    QStringList logTexts() const;

    // The view and list, made on first use.
    Template *view();
    TemplatesList *list();
    // Lists the folder and selects the name, which loads it.
    bool selectTemplate(const QString &name);

private:
    void makeViews();

    TestHome m_home;
    ScriptedPrompter m_prompter;
    RecordingDesktopOpener m_opener;
    std::unique_ptr<ThinScrollPane> m_pane;
    std::unique_ptr<TemplatesList> m_list;
    Template *m_view = nullptr;
};
