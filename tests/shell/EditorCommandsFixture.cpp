/*
 * Shared steps of the editor tests, built around a BrindlowFixture made fresh for each test.
 * setUpEditor() makes the fixture and empties the clipboard. tearDownEditor() waits for the save
 * queue, gives it back its own writer and only then drops the fixture. startWithTemplate() writes
 * Template "t" from T_BYTES and a second Template, then starts on "t". openEditor(), typeAtEnd()
 * and runTreeChange() drive the window through simulated clicks and keys; runTreeChange() returns
 * only once the save queue is idle.
 */
#include "EditorCommandsFixture.h"

#include "Brindlow.h"
#include "Button_Tiny.h"
#include "PasswordGenerator.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TextArea_Editor.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

// Written as raw bytes rather than through writeTemplate(), so the exact layout reaches the
// program unchanged: the one-space indents, the blank line and the final newline.
const QByteArray EditorCommandsFixture::T_BYTES = "Alpha\n child one\n child two\n\nZulu: last\n";

void EditorCommandsFixture::setUpEditor()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    // A test that pastes must not pick up text left on the clipboard by an earlier test; the
    // "paste" path of runTreeChange() sets its own text.
    QGuiApplication::clipboard()->clear();
}

void EditorCommandsFixture::tearDownEditor()
{
    // Waiting comes first: a save still running, possibly through a test's slow writer, would
    // otherwise write into a home that is about to be removed.
    TemplateSaveQueue::instance().waitUntilIdle();
    // An empty writer puts the queue back on its own writer, so a slowed writer set by one test
    // does not reach the next.
    TemplateSaveQueue::instance().setWriter({});
    m_fixture.reset();
}

std::unique_ptr<Brindlow> EditorCommandsFixture::startWithTemplate(const QMap<QString, QString> &settings)
{
    // Goes through home().writeFile() so the file holds T_BYTES exactly.
    f().home().writeFile(QStringLiteral("Brindlow/Templates/t.txt"), T_BYTES);
    f().writeTemplate(QStringLiteral("other"), {QStringLiteral("Other node")});
    // startOn() selects "t" and waits until the window is active, so the returned window is ready
    // for input.
    return f().startOn(QStringLiteral("t"), settings);
}

bool EditorCommandsFixture::openEditor(Brindlow &w)
{
    // Looked up by object name; a missing button gives false instead of a null dereference.
    auto *button = w.findChild<QToolButton *>(QStringLiteral("button_EditTemplate"));
    if (!button)
        return false;
    // A real mouse click on the button, so the same path runs as when the user opens Edit
    // Template.
    QTest::mouseClick(button, Qt::LeftButton);
    // The result is whether the editor window got exposed within QTest's default wait.
    return QTest::qWaitForWindowExposed(w.templateEditor());
}

QString EditorCommandsFixture::backup() const
{
    // Only the backup of Template "t" is meant: "~t.txt" in the product's Data folder.
    return m_fixture->productPath(QStringLiteral("Data/~t.txt"));
}

QString EditorCommandsFixture::editorText(Brindlow &w)
{
    return w.templateEditor()->getText();
}

void EditorCommandsFixture::typeAtEnd(TemplateEditor *editor, const QString &text)
{
    // textCursor() hands back a copy. The moved cursor must be set back on the text area, or the
    // keys would land at the old position.
    QTextCursor cursor = editor->getTextArea()->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->getTextArea()->setTextCursor(cursor);
    // Each '\n' becomes a Return key between the pieces. "a\nb" types "a", Return, "b"; a trailing
    // '\n' yields an empty last piece, so only a Return is typed; empty text types nothing.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(editor->getTextArea(), Qt::Key_Return);
        QTest::keyClicks(editor->getTextArea(), lines.at(i));
    }
}

// The tree-changing paths the user has beside the editor. Each one ends in
// the view's save, the place an untouched editor follows.
void EditorCommandsFixture::runTreeChange(BrindlowFixture &f, Brindlow &w, const QString &path)
{
    // Every path acts on the tree view or through a window command, never through the editor. An
    // unknown path changes nothing but still runs the event processing and the wait below.
    Template *view = w.templateView();
    if (path == QLatin1String("delete")) {
        QTest::keyClick(view, Qt::Key_Delete);
    } else if (path == QLatin1String("move down")) {
        w.command(QStringLiteral("action_MoveDown"))->trigger();
    } else if (path == QLatin1String("paste")) {
        // The clipboard is filled before Ctrl+V reaches the view, so the paste has a known node
        // text.
        QGuiApplication::clipboard()->setText(QStringLiteral("Pasted node"));
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    } else if (path == QLatin1String("drop")) {
        QMimeData data;
        data.setText(QStringLiteral("Dropped node"));
        const QPoint pos(5, 5);
        // The drag-enter goes to the viewport first, so the view can accept or refuse the data
        // before the drop. (5,5) is a point near the viewport's top-left corner.
        QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The drop takes the action the enter event settled on, as a real drag passes it on.
        drop.setDropAction(enter.dropAction());
        QCoreApplication::sendEvent(view->viewport(), &drop);
    } else if (path == QLatin1String("in place")) {
        // Opens in-place editing on the current node only; nothing is typed.
        view->edit(view->currentIndex());
    } else if (path == QLatin1String("add sibling")) {
        // The answer is queued before the command runs, since the command asks the prompter for
        // the new node's text.
        f.prompter().queueText(QStringLiteral("Carol"));
        w.command(QStringLiteral("action_AddSibling"))->trigger();
    } else if (path == QLatin1String("generator")) {
        // On failure QVERIFY returns from this function at once, so the event processing and save
        // wait below are skipped.
        w.showPasswordGenerator();
        PasswordGenerator *generator = w.passwordGenerator();
        QVERIFY(generator && QTest::qWaitForWindowExposed(generator));
        QTest::mouseClick(generator->buttonGenerate(), Qt::LeftButton);
        QTest::mouseClick(generator->buttonAdd(), Qt::LeftButton);
    }
    // Pastes and drops insert in a later event.
    QCoreApplication::processEvents();
    // Runs after processEvents(), so a save queued by the delayed insert is included in the wait.
    TemplateSaveQueue::instance().waitUntilIdle();
}

// The main window activated as a window manager does it, which ends no
// session: not a click.
bool EditorCommandsFixture::activateMainWindow(Brindlow &w)
{
    // Activation goes through the application, with no mouse event on the window.
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    // Focus moves to the tree with a non-mouse reason, as after a window switch.
    w.templateView()->setFocus(Qt::OtherFocusReason);
    // True only when the editor is still shown after the activation, meaning its session did not
    // end.
    return w.templateEditor()->isVisible();
}
