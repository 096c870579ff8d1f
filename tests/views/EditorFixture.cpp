/*
 * Sets up and drives a TemplateEditor for tests. Settings go in through Prefs before makeEditor
 * builds the editor over the view fixture's Template. open, typeText and the read helpers then act
 * through that editor and the fixture's test home.
 */
#include "EditorFixture.h"

#include "Loc.h"
#include "Node_Markable.h"
#include "TextArea_Editor.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

EditorFixture::EditorFixture(const Prefs::Map &extraSettings)
    : m_prompter(std::make_unique<ScriptedPrompter>()), m_views(std::make_unique<TemplateViewFixture>())
{
    // The settings are put before makeEditor runs, because the editor is built from the settings
    // as they stand at that moment.
    for (auto it = extraSettings.cbegin(); it != extraSettings.cend(); ++it)
        Prefs::put(it.key(), it.value());
    makeEditor();
}

EditorFixture::~EditorFixture()
{
    m_editor.reset();
    m_views.reset();
    m_prompter.reset();
}

void EditorFixture::makeEditor()
{
    m_editor = std::make_unique<TemplateEditor>(view());
}

QString EditorFixture::backupFile(const QString &name)
{
    // For the name "notes" this gives the data folder followed by "/~notes.txt".
    return Loc::getDataFolder() + QStringLiteral("/~") + name + QStringLiteral(".txt");
}

void EditorFixture::write(const QString &name, const QByteArray &bytes) const
{
    QVERIFY(m_views->write(name, bytes));
}

QByteArray EditorFixture::readNow(const QString &name) const
{
    return home().readFile(QStringLiteral("Templates/") + name + QStringLiteral(".txt"));
}

QByteArray EditorFixture::readPath(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file would.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void EditorFixture::open(const QString &name)
{
    // The view loads first, so the editor's request acts on the loaded Template; the checks then
    // require both a shown window and an open session.
    QVERIFY(view()->loadTemplateUsingWorker(name));
    m_editor->requestEditTemplate();
    QVERIFY(m_editor->isVisible());
    QVERIFY(m_editor->isSessionOpen());
}

void EditorFixture::typeText(const QString &text)
{
    // Selecting everything first makes the insert replace the whole text rather than add at the
    // cursor; hasChanged then confirms the editor registered an edit.
    area()->selectAll();
    area()->insertPlainText(text);
    QVERIFY(area()->hasChanged());
}

QStringList EditorFixture::topTexts() const
{
    QStringList texts;
    for (int i = 0; i < view()->getRoot()->childCount(); ++i)
        texts << view()->getRoot()->childAt(i)->getText();
    return texts;
}

bool EditorFixture::runningAsRoot()
{
    // An effective uid of 0 is root, for whom file permission bits don't block access.
    return ::geteuid() == 0;
}
