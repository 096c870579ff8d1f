#pragma once

#include "Brindlow.h"
#include "DesktopOpener.h"
#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

// A whole program against a fresh temporary home (HOME and the working
// folder), with the desktop opener replaced by a recorder and every dialog
// answered by a script. start() runs the real start-up task.
class Node_Markable;
class QAbstractButton;
class QMenu;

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
    // The program as main() runs it: the start-up task in the event loop, the
    // window closed as soon as it is up. The loop's exit status; holder keeps
    // the window (nothing when the start-up failed).
    static int runUntilClosed(std::unique_ptr<Brindlow> &holder);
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

    // The built-in settings with the overrides (and without the removed
    // keys) as Settings.txt, then the start-up task; waits until the window
    // is active. Nothing when the start-up failed.
    std::unique_ptr<Brindlow> startWith(const QMap<QString, QString> &overrides,
                                        const QStringList &removed = {});
    // startWith() with the named Template selected, and more settings.
    std::unique_ptr<Brindlow> startOn(const QString &name, const QMap<QString, QString> &more = {});
    // A Template "t" with three top-level nodes (the middle one with two
    // children) and one more Template "other", started with "t" selected.
    std::unique_ptr<Brindlow> startWithSampleTemplate(const QMap<QString, QString> &more = {});
    // A Template file of the product's Templates Folder, by name.
    QString templateFile(const QString &name) const;
    QByteArray templateBytes(const QString &name) const;
    // The Template "Notes": two top-level nodes, the second with two children.
    static QStringList notesLines();
    // "Notes" and one more Template "Other", started with "Notes" selected.
    std::unique_ptr<Brindlow> startWithNotes(const QMap<QString, QString> &overrides = {});
    // The tree a Template file reads back as, preorder "level:text".
    static QStringList shapeOfFile(const QString &file);
    // Lets pending saves land and gives the save queue back its own writer
    // (for tests that slow it down), before the fixture goes.
    static void finishSaves();

    // The top-level node at index of the shown tree.
    static Node_Markable *topNode(Brindlow &w, int index);
    // The texts of the shown tree's top-level nodes.
    static QStringList topTexts(Brindlow &w);
    // A click on the node's row, as the user makes it.
    static void clickNode(Brindlow &w, Node_Markable *node);
    static void doubleClickNode(Brindlow &w, Node_Markable *node);
    static QPoint rowCenter(Brindlow &w, Node_Markable *node);
    // The pop-up gesture at a place of the widget (an item view's viewport
    // for item views): the event Qt sends after a right press.
    static void popupGesture(QWidget *receiver, const QPoint &pos);
    // Clicks the shown menu's entry with that text (as the menu shows it);
    // false when there is none.
    static bool clickMenuEntry(QMenu *menu, const QString &text);
    // Opens the tool-bar button's menu and clicks the entry.
    static bool runFromMenu(Brindlow &w, const char *button, const char *menu, const QString &entry);
    // The main window as the parent a dialog names.
    static QWidget *asWidget(Brindlow &w) { return &w; }
    // A button's text as it appears ("&&" shows as "&").
    static QString shownText(const QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TestHome m_home;
    ScriptedPrompter m_prompter;
    RecordingDesktopOpener m_opener;
    int m_windowsShown = 0;
};
