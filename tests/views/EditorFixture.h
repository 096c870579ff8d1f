#pragma once

#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TemplateEditor.h"
#include "TemplateViewFixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TextArea_Editor;

// A TemplateEditor on the view of a TemplateViewFixture, with a
// ScriptedPrompter answering for the user. The extra settings are put after
// the view's own and before the editor is built. The editor goes first when
// the fixture ends, the prompter last.
class EditorFixture final
{
public:
    explicit EditorFixture(const Prefs::Map &extraSettings = {});
    ~EditorFixture();
    EditorFixture(const EditorFixture &) = delete;
    EditorFixture &operator=(const EditorFixture &) = delete;

    TemplateViewFixture &views() { return *m_views; }
    Template *view() const { return m_views->view(); }
    const TestHome &home() const { return m_views->home(); }
    ScriptedPrompter &prompter() { return *m_prompter; }
    TemplateEditor *editor() const { return m_editor.get(); }
    TextArea_Editor *area() const { return m_editor->getTextArea(); }
    // A new editor in place of the old one, built from the settings as they are now.
    void makeEditor();

    QString folder() const { return m_views->folder(); }
    QString templateFile(const QString &name) const { return m_views->templateFile(name); }
    // Where opening the Template puts its "~" backup.
    static QString backupFile(const QString &name);
    void write(const QString &name, const QByteArray &bytes) const;
    // The Template's bytes as they are now, without waiting for queued
    // saves: what the editor wrote before it returned.
    QByteArray readNow(const QString &name) const;
    static QByteArray readPath(const QString &path);

    // Opens the editor on the Template as the main window's Edit does.
    void open(const QString &name);
    // Replaces the whole text as a user would (select all, type).
    void typeText(const QString &text);
    // The texts of the shown tree's top-level nodes.
    QStringList topTexts() const;
    static bool runningAsRoot();

private:
    std::unique_ptr<ScriptedPrompter> m_prompter; // outlives the view and the editor
    std::unique_ptr<TemplateViewFixture> m_views;
    std::unique_ptr<TemplateEditor> m_editor;
};
