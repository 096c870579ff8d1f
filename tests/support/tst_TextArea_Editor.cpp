/*
 * Tests the plain-text editing widgets: TextArea_Hilighted's focus colour, text access and change
 * flag, and TextArea_Editor's monospaced font, loading, per-line indenting through its Indenter,
 * undo and redo keys, and its rewriting paste. Paste results depend on state shared across slots:
 * the Prefs switches addbrackets and addpagetitle, the WebPageScraper title fetcher and the system
 * clipboard. init gives each slot an empty Prefs map and no fetcher; cleanup drops the fetcher,
 * passes nullopt to Prefs::setMap and clears the clipboard, so no slot sees another's settings or
 * clip. Selection bounds are character offsets into the document.
 */
#include "Indenter.h"
#include "LocalHttpServer.h"
#include "Prefs.h"
#include "TextArea_Editor.h"
#include "TextArea_Hilighted.h"
#include "Undo.h"
#include "WebPageScraper.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Selects from..to (a caret at to when both are equal).
void select(QPlainTextEdit *area, int from, int to)
{
    // textCursor returns a copy, so the moved cursor only takes effect through setTextCursor;
    // moving with KeepAnchor leaves from as the anchor and puts the caret at to.
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
}

} // namespace

class tst_TextArea_Editor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hilightedFocusColour();
    void hilightedClearAndChanged();
    void editorLooks();
    void loadEditor();
    void loadStartsFreshHistory();
    void indentation_data();
    void indentation();
    void indenterQueries();
    void shiftEnterBreaksTheLine();
    void undoSteps();
    void undoKeysWinOverWindowShortcuts();
    void paste_data();
    void paste();
    void pasteReplacesSelection();
    void pasteFile();
    void pasteNothing();
    void pasteTitleFromLocalServer();
    void dropIsNotRewritten();
};

void tst_TextArea_Editor::init()
{
    // An empty map leaves every preference unset, and clearing the fetcher means only slots that
    // install their own get stubbed titles.
    Prefs::setMap(Prefs::Map());
    WebPageScraper::setTitleFetcher({});
}

void tst_TextArea_Editor::cleanup()
{
    WebPageScraper::setTitleFetcher({});
    Prefs::setMap(std::nullopt);
    // Clearing the clipboard keeps one slot's clip from being pasted in the next.
    QGuiApplication::clipboard()->clear();
}

void tst_TextArea_Editor::hilightedFocusColour()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *area = new TextArea_Hilighted(&window);
    auto *other = new TextArea_Hilighted(&window);
    layout->addWidget(area);
    layout->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    area->setFocus();
    QTRY_VERIFY(area->hasFocus());
    // Only the focused area has the green base; moving focus swaps the colours between the two
    // areas.
    QCOMPARE(area->palette().color(QPalette::Base), QColor(204, 255, 204));
    QCOMPARE(other->palette().color(QPalette::Base), QColor(Qt::white));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(area->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(other->palette().color(QPalette::Base), QColor(204, 255, 204));
}

void tst_TextArea_Editor::hilightedClearAndChanged()
{
    TextArea_Hilighted area;
    // The text holds a no-break space and a line break, both of which must come back unchanged.
    area.setText(QStringLiteral("a\u00a0b\nc"));
    // No-break spaces stay as they are.
    QCOMPARE(area.getText(), QStringLiteral("a\u00a0b\nc"));
    QTest::keyClicks(&area, "x");
    // Only an area that listens to its document records changes.
    QVERIFY(!area.hasChanged());
    // clear empties the text completely, leaving a null string rather than a line break.
    area.clear();
    QCOMPARE(area.getText(), QString());
}

void tst_TextArea_Editor::editorLooks()
{
    TextArea_Editor editor;
    // What the user sees: narrow and wide glyphs take the same room (a font
    // such as Noto Sans Mono is monospaced without saying fixedPitch).
    const QFontMetricsF metrics(editor.font());
    // The width of 'i' is the reference: every other glyph and a run of four of each must match
    // it, which checks monospacing by measurement rather than by the font's fixedPitch flag.
    const qreal advance = metrics.horizontalAdvance(u'i');
    QVERIFY(advance > 0);
    for (const QChar c : {u'W', u'm', u'.', u' ', u'0', u'|'})
        QCOMPARE(metrics.horizontalAdvance(c), advance);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii")),
             metrics.horizontalAdvance(QStringLiteral("WWWW")));
    // The font is 12 points; lines do not wrap, while the word wrap mode stays set.
    QCOMPARE(editor.font().pointSize(), 12);
    QCOMPARE(editor.lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(editor.wordWrapMode(), QTextOption::WordWrap);
    // A tab is one column wide.
    QCOMPARE(editor.tabStopDistance(), QFontMetricsF(editor.font()).horizontalAdvance(u' '));
}

void tst_TextArea_Editor::loadEditor()
{
    TextArea_Editor editor;
    // Each loaded line is ended with a newline, including the empty last one, so {"one", " two",
    // ""} gives "one\n two\n\n"; loading clears the change flag and typing sets it.
    editor.loadEditor(QStringList{"one", " two", ""});
    QCOMPARE(editor.getText(), QStringLiteral("one\n two\n\n"));
    QVERIFY(!editor.hasChanged());
    QTest::keyClicks(&editor, "x");
    QVERIFY(editor.hasChanged());

    // nullopt loads an empty text; indenting it makes no edit, so the flag stays clear, while
    // setText counts as a change.
    editor.loadEditor(std::nullopt);
    QCOMPARE(editor.getText(), QString());
    QVERIFY(!editor.hasChanged());
    editor.getIndenter()->indent();
    QVERIFY(!editor.hasChanged()); // a blank line is not indented
    editor.setText("a");
    QVERIFY(editor.hasChanged());
}

void tst_TextArea_Editor::loadStartsFreshHistory()
{
    TextArea_Editor editor;
    editor.loadEditor(QStringList{"first Template"});
    QTest::keyClicks(&editor, "typed ");
    QVERIFY(editor.getUndoManager()->canUndo());
    // Loading a second Template drops the first one's undo history, so the two Ctrl+Z presses
    // cannot bring back the first text.
    editor.loadEditor(QStringList{"second Template"});
    QVERIFY(!editor.getUndoManager()->canUndo());
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.getText(), QStringLiteral("second Template\n"));
}

void tst_TextArea_Editor::indentation_data()
{
    // text is the starting content, from and to the selection, indent picks indent or unindent,
    // and expected the resulting text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("indent");
    QTest::addColumn<QString>("expected");

    QTest::newRow("indent skips the blank middle line") << "a\n\nc\n" << 0 << 4 << true
                                                         << " a\n\n c\n";
    QTest::newRow("indent skips a line of blanks") << "a\n \t\nc" << 0 << 6 << true
                                                    << " a\n \t\n c";
    QTest::newRow("indent the caret line") << "a\nb\nc" << 2 << 2 << true << "a\n b\nc";
    QTest::newRow("indent the last line without line break") << "a\nb" << 3 << 3 << true
                                                               << "a\n b";
    // Offset 2 is column 0 of line "b"; a selection ending there still includes that line, giving
    // " a\n b\nc".
    QTest::newRow("selection ending at column 0 takes that line") << "a\nb\nc" << 0 << 2 << true
                                                                   << " a\n b\nc";
    QTest::newRow("indent keeps existing spaces") << "  a\n b" << 0 << 6 << true << "   a\n  b";
    QTest::newRow("unindent every selected line") << " a\n  b\n" << 0 << 7 << false
                                                   << "a\n b\n";
    // Line "b" has no leading space, so no line is unindented, even those that could be.
    QTest::newRow("unindent is all or nothing") << " a\nb\n c\n" << 0 << 8 << false
                                                << " a\nb\n c\n";
    QTest::newRow("a leading tab blocks the unindent") << "\ta\n b\n" << 0 << 6 << false
                                                       << "\ta\n b\n";
    // Empty lines and lines made only of spaces neither block an unindent nor lose their spaces.
    QTest::newRow("blank lines never block an unindent") << " a\n\n  \n b" << 0 << 9 << false
                                                         << "a\n\n  \nb";
    QTest::newRow("unindent the caret line") << "a\n b\nc" << 3 << 3 << false << "a\nb\nc";
    QTest::newRow("unindent a line without space does nothing") << "a\nb" << 2 << 2 << false
                                                                << "a\nb";
    QTest::newRow("unindent the last line without line break") << "a\n b" << 3 << 3 << false
                                                               << "a\nb";
    QTest::newRow("unindent all, the last line without line break too")
        << " a\n b\n c" << 0 << 8 << false << "a\nb\nc";
    // Offset 3 is column 0 of " b", so the first two lines lose a space and " c" keeps its own.
    QTest::newRow("unindent selection ending at column 0") << " a\n b\n c" << 0 << 3 << false
                                                           << "a\nb\n c";
}

void tst_TextArea_Editor::indentation()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, indent);
    QFETCH(QString, expected);

    TextArea_Editor editor;
    editor.setText(text);
    select(&editor, from, to);
    // Checks that the selection really ends at to, so a table offset past the end of the text
    // fails here instead of being clamped.
    QCOMPARE(editor.textCursor().selectionEnd(), to);
    if (indent)
        editor.indent();
    else
        editor.unindent();
    QCOMPARE(editor.getText(), expected);
}

void tst_TextArea_Editor::indenterQueries()
{
    TextArea_Editor editor;
    editor.setText("ab\n\ncd\n");
    Indenter *indenter = editor.getIndenter();
    // "ab\n\ncd\n" has four elements: three lines plus the empty one after the final newline;
    // offset 4 ("c") falls in element 2, and element 3 has no text.
    QCOMPARE(indenter->getElementCount(), 4);
    QCOMPARE(indenter->getElementForIndex(4), 2);
    QCOMPARE(indenter->getTextForElement(0), QStringLiteral("ab\n"));
    QCOMPARE(indenter->getTextForElement(3), QString());
    // Three characters starting at offset 1 are returned; a range past the end of the text gives
    // an empty string.
    QCOMPARE(indenter->getLine(1, 3), QStringLiteral("b\n\n"));
    QCOMPARE(indenter->getLine(5, 10), QString());
    // Element 1 (blank) and element 3 (empty, last) are skipped for indenting, while element 2
    // ("cd") is not.
    QVERIFY(indenter->shouldSkip(1));
    QVERIFY(indenter->shouldSkip(3));
    QVERIFY(!indenter->shouldSkip(2));
    // Invalid positions are ignored.
    indenter->insertText(-1, " ");
    indenter->insertText(100, " ");
    // Offset 6 is the last character, so removing two characters there does not fit; like the
    // out-of-range inserts, it leaves the text unchanged.
    indenter->removeText(6, "xx");
    QCOMPARE(editor.getText(), QStringLiteral("ab\n\ncd\n"));
    // One space is added to each element that is not skipped, and the unindent removes it again,
    // restoring the original text.
    indenter->indentAllElements();
    QCOMPARE(editor.getText(), QStringLiteral(" ab\n\n cd\n"));
    indenter->unindentAllElements();
    QCOMPARE(editor.getText(), QStringLiteral("ab\n\ncd\n"));
}

void tst_TextArea_Editor::shiftEnterBreaksTheLine()
{
    TextArea_Editor editor;
    QTest::keyClicks(&editor, "a");
    // Shift+Return must give a real newline here, so the text and the indenter both see two lines.
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&editor, "b");
    QCOMPARE(editor.getText(), QStringLiteral("a\nb"));
    // Both lines are lines for the indenter too.
    QCOMPARE(editor.getIndenter()->getElementCount(), 2);
    editor.selectAll();
    editor.indent();
    QCOMPARE(editor.getText(), QStringLiteral(" a\n b"));
}

void tst_TextArea_Editor::undoSteps()
{
    TextArea_Editor editor;
    editor.loadEditor(QStringList{"a", "b"});
    // The selection 0..3 reaches into line "b", so both lines are indented.
    select(&editor, 0, 3);
    editor.indent();
    QCOMPARE(editor.getText(), QStringLiteral(" a\n b\n"));
    // Each space is its own edit.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    // The first undo removes the space from "b", so the indent added the spaces top to bottom as
    // separate edits.
    QCOMPARE(editor.getText(), QStringLiteral(" a\nb\n"));
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.getText(), QStringLiteral("a\nb\n"));
    QVERIFY(!editor.getUndoManager()->canUndo());
    // With nothing left to undo, a further Ctrl+Z leaves the text as it is.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.getText(), QStringLiteral("a\nb\n"));
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.getText(), QStringLiteral(" a\nb\n"));
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    // The first of these two redoes restores the second space; the last finds nothing to redo and
    // changes nothing.
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.getText(), QStringLiteral(" a\n b\n"));
    QVERIFY(!editor.getUndoManager()->canRedo());

    // discardAllEdits empties the history, and the undo manager reports the editor's document as
    // the object it works on.
    editor.discardAllEdits();
    QVERIFY(!editor.getUndoManager()->canUndo());
    QCOMPARE(editor.getUndoManager()->getUndoManager(), editor.document());
}

void tst_TextArea_Editor::undoKeysWinOverWindowShortcuts()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *editor = new TextArea_Editor(&window);
    layout->addWidget(editor);
    // Window-level actions claim the same shortcuts; the spies must stay at zero, because the
    // focused editor keeps Ctrl+Z and Ctrl+Y for itself.
    auto *undoAction = new QAction("Undo", &window);
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto *redoAction = new QAction("Redo", &window);
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    window.addAction(undoAction);
    window.addAction(redoAction);
    QSignalSpy undone(undoAction, &QAction::triggered);
    QSignalSpy redone(redoAction, &QAction::triggered);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());

    editor->loadEditor(QStringList{"x"});
    editor->indent();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->getText(), QStringLiteral("x\n"));
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor->getText(), QStringLiteral(" x\n"));
    QCOMPARE(undone.count(), 0);
    QCOMPARE(redone.count(), 0);
}

void tst_TextArea_Editor::paste_data()
{
    // clip is the clipboard text; brackets and title set addbrackets and addpagetitle. Multi-line
    // text, or one line with its line end, is wrapped as "Label [...]" when brackets are on. A
    // bare address gets the stubbed title in front when title is on. An address with a line end, a
    // plain word and an empty clip are pasted as they are.
    QTest::addColumn<QString>("clip");
    QTest::addColumn<bool>("brackets");
    QTest::addColumn<bool>("title");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two lines with brackets") << "a\nb" << true << false << "Label [a\nb]";
    QTest::newRow("two lines without brackets") << "a\nb" << false << false << "a\nb";
    QTest::newRow("one line with its line end is a block") << "a\n" << true << false
                                                           << "Label [a\n]";
    QTest::newRow("address with title") << "https://site.example/" << false << true
                                        << "Home: https://site.example/";
    QTest::newRow("address without the title setting") << "https://site.example/" << true
                                                       << false << "https://site.example/";
    QTest::newRow("address with line end gets no title") << "https://site.example/\n" << false
                                                         << true << "https://site.example/\n";
    QTest::newRow("plain word") << "word" << true << true << "word";
    QTest::newRow("empty text") << "" << true << true << "";
}

void tst_TextArea_Editor::paste()
{
    QFETCH(QString, clip);
    QFETCH(bool, brackets);
    QFETCH(bool, title);
    QFETCH(QString, expected);

    Prefs::putBoolean("addbrackets", brackets);
    Prefs::putBoolean("addpagetitle", title);
    // The stub answers "Home" for any address, so the title cases need no network.
    WebPageScraper::setTitleFetcher([](const QString &) { return QStringLiteral("Home"); });

    // The paste method, the paste key and the context menu's paste (which
    // hands over the clipboard's data) all rewrite.
    for (int way = 0; way < 3; ++way) {
        // A new editor and a freshly set clip for each way, so the three results cannot build on
        // one another.
        TextArea_Editor editor;
        QGuiApplication::clipboard()->setText(clip);
        if (way == 0)
            editor.paste();
        else if (way == 1)
            QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
        else
            static_cast<QPlainTextEdit &>(editor).paste();
        QCOMPARE(editor.getText(), expected);
    }
}

void tst_TextArea_Editor::pasteReplacesSelection()
{
    Prefs::putBoolean("addbrackets", true);
    TextArea_Editor editor;
    editor.setText("keep REPLACE keep");
    // Offsets 5..12 select "REPLACE", which the bracketed clip replaces.
    select(&editor, 5, 12);
    QGuiApplication::clipboard()->setText("x\ny");
    editor.paste();
    QCOMPARE(editor.getText(), QStringLiteral("keep Label [x\ny] keep"));
}

void tst_TextArea_Editor::pasteFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath("first file.txt");
    auto *data = new QMimeData();
    // With two file URLs on the clipboard, only the first file's local path is pasted; the files
    // need not exist.
    data->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(dir.filePath("second.txt"))});
    QGuiApplication::clipboard()->setMimeData(data);
    QCOMPARE(TextArea_Editor::getClipContentForPaste(), std::optional<QString>(first));
    TextArea_Editor editor;
    editor.paste();
    QCOMPARE(editor.getText(), first);
}

void tst_TextArea_Editor::pasteNothing()
{
    auto *data = new QMimeData();
    // A clip holding only an unknown MIME type gives nullopt, and pasting it leaves both the text
    // and the selected word untouched.
    data->setData("application/x-something", "bytes");
    QGuiApplication::clipboard()->setMimeData(data);
    QCOMPARE(TextArea_Editor::getClipContentForPaste(), std::nullopt);
    TextArea_Editor editor;
    editor.setText("same");
    select(&editor, 0, 4);
    editor.paste();
    QCOMPARE(editor.getText(), QStringLiteral("same"));
}

void tst_TextArea_Editor::pasteTitleFromLocalServer()
{
    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.setResponse("/page", LocalHttpServer::page(
        "<html><head>\n<title>Local Page</title>\n</head><body>x</body></html>\n"));
    // The fetcher was cleared by init, so the title must come from the page the local server
    // returns at the address.
    Prefs::putBoolean("addpagetitle", true);
    const QString address = server.url("/page").toString();
    QGuiApplication::clipboard()->setText(address);
    TextArea_Editor editor;
    editor.paste();
    QCOMPARE(editor.getText(), QStringLiteral("Local Page: ") + address);
}

void tst_TextArea_Editor::dropIsNotRewritten()
{
    Prefs::putBoolean("addbrackets", true);
    TextArea_Editor editor;
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QMimeData data;
    data.setText("a\nb");
    const QPoint at(5, 5);
    // Enter, move and drop are sent straight to the viewport, as a real drag would be; dropped
    // text must stay unwrapped even though addbrackets is on.
    QDragEnterEvent enterEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enterEvent);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);
    QCOMPARE(editor.getText(), QStringLiteral("a\nb"));
}

// QTEST_MAIN creates the QApplication that the widgets and clipboard need; the moc include is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_TextArea_Editor)
#include "tst_TextArea_Editor.moc"
