#pragma once

#include "BrindlowFixture.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

class Brindlow;
class TemplateEditor;

// The main window started on the Template "t" (with a second Template,
// "other"), and the steps the editor tests share: opening Edit Template as
// a click does, the editor's text and backup, typing at its end. A test
// class derives from it beside QObject and calls setUpEditor() in init()
// and tearDownEditor() in cleanup().
class EditorCommandsFixture
{
protected:
    static const QByteArray T_BYTES;

    void setUpEditor();
    void tearDownEditor();

    BrindlowFixture &f() { return *m_fixture; }
    std::unique_ptr<Brindlow> startWithTemplate(const QMap<QString, QString> &settings = {});
    // Edit Template from its tool-bar button; the editor is shown.
    bool openEditor(Brindlow &w);
    QString backup() const;

    static QString editorText(Brindlow &w);
    // A change of the tree by one of the paths the user has beside the
    // editor ("delete", "move down", "paste", "drop", "in place", "add
    // sibling", "generator"), its save waited for.
    static void runTreeChange(BrindlowFixture &f, Brindlow &w, const QString &path);
    // The main window activated as a window manager does it (not a click).
    static bool activateMainWindow(Brindlow &w);
    // Line breaks are typed as the Return key.
    static void typeAtEnd(TemplateEditor *editor, const QString &text);

private:
    std::unique_ptr<BrindlowFixture> m_fixture;
};
