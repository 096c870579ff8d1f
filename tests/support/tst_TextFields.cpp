/*
 * Checks that the length-limited and character-class line edits take or refuse text the same way
 * whichever path it arrives by, and that the highlighted field recolours itself on focus and
 * selects all on the first click. The helper enter puts the focus in the field and moves the caret
 * to the end. It then feeds the text by typing, paste, Ctrl+V, a synthetic drag-and-drop, an
 * input-method commit, setText or insert. Each data function builds one row per case and path,
 * storing the path as an index that the test function looks up again in allPaths. Tests that show
 * a window wait for it to be exposed or active before entering text.
 */
#include "Document_Limited.h"
#include "TextField_Hilighted.h"
#include "TextField_Limited.h"
#include "TextField_Lower.h"
#include "TextField_Numbers.h"
#include "TextField_Upper.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The ways a text can enter a single-line field.
enum class Path { Type, Paste, PasteKey, Drop, InputMethod, SetText, Insert };

// Gives each path a readable name that prefixes the data row names, so a failing row shows which
// path it came by; the empty return after the switch is reached only for a value outside the
// enumeration.
QString pathName(Path path)
{
    switch (path) {
    case Path::Type: return QStringLiteral("type");
    case Path::Paste: return QStringLiteral("paste");
    case Path::PasteKey: return QStringLiteral("ctrl+v");
    case Path::Drop: return QStringLiteral("drop");
    case Path::InputMethod: return QStringLiteral("input method");
    case Path::SetText: return QStringLiteral("setText");
    case Path::Insert: return QStringLiteral("insert");
    }
    return QString();
}

// Data rows store an index into this list, not the Path itself, and the tests read the path back
// with at(), so the order of this list and of the rows must stay in step; adding a path here adds
// every case for it.
const QList<Path> allPaths = {Path::Type, Path::Paste, Path::PasteKey, Path::Drop,
                              Path::InputMethod, Path::SetText, Path::Insert};

// Enters the text at the end of the field (setText replaces the whole text).
void enter(QLineEdit *field, Path path, const QString &text)
{
    // end(false) moves the caret to the end without selecting, so no text already in the field is
    // replaced by the entry.
    field->setFocus();
    field->end(false);
    switch (path) {
    case Path::Type:
        QTest::keyClicks(field, text);
        break;
    case Path::Paste:
        // Both paste paths go through the system clipboard and overwrite whatever it held; they
        // differ only in how the paste is triggered.
        QGuiApplication::clipboard()->setText(text);
        field->paste();
        break;
    case Path::PasteKey:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Path::Drop: {
        QMimeData data;
        data.setText(text);
        // The drop point sits 2 pixels inside the right edge at mid-height, so for a short text
        // the drop lands after the last character; a long, scrolled text takes it somewhere
        // inside, which limited() allows for.
        const QPoint at(field->width() - 2, field->height() / 2);
        // The events go in the order a real drag sends them: enter, move, then drop; all three
        // only point to data, which outlives them because each is delivered before the block ends.
        QDragEnterEvent enterEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enterEvent);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        break;
    }
    case Path::InputMethod: {
        // An event with an empty preedit and no attributes, carrying only a commit string, stands
        // for text an input method commits at once.
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
        break;
    }
    case Path::SetText:
        // Called through a QLineEdit pointer, so this is the base class setText, and the expected
        // results still need the field to limit what it is given.
        field->setText(field->text() + text);
        break;
    case Path::Insert:
        field->insert(text);
        break;
    }
}

} // namespace

// Each private slot runs as one test under QTEST_MAIN; a slot ending in _data supplies the rows
// for the slot of the same name without it.
class tst_TextFields : public QObject
{
    Q_OBJECT

private slots:
    void limited_data();
    void limited();
    void limitedFullFieldTakesNoMore();
    void limitedReplacesSelection();
    void limitedHelpers();
    void characterClasses_data();
    void characterClasses();
    void characterClassesDeleteAlways();
    void characterClassesSetTextKeepsOldText();
    void characterClassesUndoAfterRejection();
    void focusColourAndSelectAll();
};

// Worked case for the third row: the field already holds 98 of its 100 characters, so only 100 -
// 98 = 2 of the five input characters, "12", may go in.
void tst_TextFields::limited_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("pathIndex");

    for (int i = 0; i < allPaths.size(); ++i) {
        const Path path = allPaths.at(i);
        const QByteArray name = pathName(path).toUtf8();
        QTest::newRow(name + ": fits") << 5 << "ab" << "cd" << "abcd" << i;
        // "abc" in a field of 5 leaves 5 - 3 = 2 places, so only "de" of "defgh" is kept.
        QTest::newRow(name + ": cut to the room left") << 5 << "abc" << "defgh" << "abcde" << i;
        QTest::newRow(name + ": 98 of 100 takes 2 of 5")
            << 100 << QString(98, u'x') << "12345" << (QString(98, u'x') + "12") << i;
        if (path != Path::Type) // Enter is no character of a single-line field
            QTest::newRow(name + ": line break becomes a space")
                << 100 << "" << "one\ntwo" << "one two" << i;
    }
}

void tst_TextFields::limited()
{
    QFETCH(int, limit);
    QFETCH(QString, start);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(int, pathIndex);

    QWidget window;
    auto *field = new TextField_Limited(limit, &window);
    // The layout constructor installs itself on window, which is why window.layout() below returns
    // it.
    new QVBoxLayout(&window);
    window.layout()->addWidget(field);
    window.resize(400, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Every start in the rows fits its limit, so this setup is taken whole before the entry is
    // tried.
    field->setText(start);
    enter(field, allPaths.at(pathIndex), input);
    // Only the 98-character rows are long enough to take this branch, and only on the Drop path.
    if (allPaths.at(pathIndex) == Path::Drop && start.size() > 20) {
        // A long text scrolls, so the drop lands inside it.
        const QString inserted = expected.mid(start.size());
        // The drop position inside the text is not fixed, so only the length and the presence of
        // the kept part, "12" in the 98-character row, are checked.
        QCOMPARE(field->text().size(), expected.size());
        QVERIFY(field->text().contains(inserted));
    } else {
        QCOMPARE(field->text(), expected);
    }
    // Holds on every row, the looser drop branch included.
    QVERIFY(field->text().size() <= limit);
}

void tst_TextFields::limitedFullFieldTakesNoMore()
{
    TextField_Limited field(3);
    field.setText("abc");
    QSignalSpy changed(&field, &QLineEdit::textChanged);
    // Each other path offers one more character to a full field and must leave "abc" unchanged.
    for (Path path : allPaths) {
        if (path == Path::SetText)
            continue;
        enter(&field, path, "z");
        QCOMPARE(field.text(), QStringLiteral("abc"));
    }
    field.setText("abcdef");
    QCOMPARE(field.text(), QStringLiteral("abc"));
    // The spy was made after the first setText, so it counts only the refused entries and the
    // over-long setText, none of which may emit textChanged.
    QCOMPARE(changed.count(), 0);
}

void tst_TextFields::limitedReplacesSelection()
{
    TextField_Limited field(5);
    field.setText("abcde");
    field.setSelection(1, 3); // "bcd"
    QGuiApplication::clipboard()->setText("XYZW");
    // Worked case: removing "bcd" leaves "ae", two of five places, so three remain and only "XYZ"
    // of "XYZW" goes in at position 1.
    field.paste();
    // The selection goes first; then the paste is cut to the room left.
    QCOMPARE(field.text(), QStringLiteral("aXYZe"));
}

void tst_TextFields::limitedHelpers()
{
    // As the asserts read, truncate's second argument is the current length: with max 5 and length
    // 2, 3 places remain, so "abcdef" becomes "abc". insertString with no room left gives an empty
    // string, and "c\nd\ne" with 3 places gives "c d", its line breaks turned into spaces.
    Document_Limited document(5);
    QCOMPARE(document.max(), 5);
    QCOMPARE(document.truncate("abcdef", 2), QStringLiteral("abc"));
    QCOMPARE(document.truncate("ab", 2), QStringLiteral("ab"));
    QVERIFY(document.isAcceptable(4));
    QVERIFY(!document.isAcceptable(5));
    QCOMPARE(document.insertString("abcde", 5, "x"), QString());
    QCOMPARE(document.insertString("ab", 2, "c\nd\ne"), QStringLiteral("c d"));
}

// All three field kinds are built with a limit of 5 in characterClasses, which the "sixth" and
// "too long" rows rely on.
void tst_TextFields::characterClasses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("pathIndex");

    for (int i = 0; i < allPaths.size(); ++i) {
        const QByteArray name = pathName(allPaths.at(i)).toUtf8();
        QTest::newRow(name + ": upper takes capitals") << "upper" << "" << "ABCDE" << "ABCDE" << i;
        QTest::newRow(name + ": upper refuses a sixth") << "upper" << "ABCDE" << "F" << "ABCDE" << i;
        QTest::newRow(name + ": upper refuses a small letter") << "upper" << "AB" << "c" << "AB" << i;
        QTest::newRow(name + ": upper refuses a digit") << "upper" << "AB" << "1" << "AB" << i;
        QTest::newRow(name + ": upper refuses an accented capital") << "upper" << "" << "É" << "" << i;
        QTest::newRow(name + ": lower takes small letters") << "lower" << "ab" << "cd" << "abcd" << i;
        QTest::newRow(name + ": lower refuses capitals") << "lower" << "ab" << "C" << "ab" << i;
        QTest::newRow(name + ": numbers take digits") << "numbers" << "1" << "23" << "123" << i;
        QTest::newRow(name + ": numbers refuse a minus sign") << "numbers" << "1" << "-" << "1" << i;
        // Typing hands over one character at a time, so these whole-text rows leave out the Type
        // path.
        if (allPaths.at(i) != Path::Type) {
            // A paste is taken whole or not at all.
            QTest::newRow(name + ": upper refuses capitals with a space")
                << "upper" << "" << "AB CD" << "" << i;
            // "AB" plus "CDEF" would make 6 characters, over the limit of 5, so nothing is kept,
            // unlike TextField_Limited, which cuts to the room left.
            QTest::newRow(name + ": upper refuses a text too long")
                << "upper" << "AB" << "CDEF" << "AB" << i;
        }
    }
}

void tst_TextFields::characterClasses()
{
    QFETCH(QString, kind);
    QFETCH(QString, start);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(int, pathIndex);

    QWidget window;
    new QVBoxLayout(&window);
    QLineEdit *field = nullptr;
    // Any kind other than "upper" or "lower" gives a numbers field.
    if (kind == "upper")
        field = new TextField_Upper(5, &window);
    else if (kind == "lower")
        field = new TextField_Lower(5, &window);
    else
        field = new TextField_Numbers(5, &window);
    window.layout()->addWidget(field);
    window.resize(400, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    field->setText(start);
    // Confirms the setup text was taken, so a later mismatch comes from the entry alone.
    QCOMPARE(field->text(), start);
    enter(field, allPaths.at(pathIndex), input);
    QCOMPARE(field->text(), expected);
}

// Removal must go through even for these fields: what is left after Backspace, Delete on a
// selection or Delete at the start is still accepted, down to an empty text.
void tst_TextFields::characterClassesDeleteAlways()
{
    TextField_Upper upper(5);
    upper.setText("ABC");
    upper.setFocus();
    upper.end(false);
    QTest::keyClick(&upper, Qt::Key_Backspace);
    QCOMPARE(upper.text(), QStringLiteral("AB"));
    upper.selectAll();
    QTest::keyClick(&upper, Qt::Key_Delete);
    QCOMPARE(upper.text(), QString());

    TextField_Numbers numbers(3);
    numbers.setText("123");
    numbers.home(false);
    QTest::keyClick(&numbers, Qt::Key_Delete);
    QCOMPARE(numbers.text(), QStringLiteral("23"));
}

void tst_TextFields::characterClassesSetTextKeepsOldText()
{
    TextField_Lower lower(4);
    lower.setText("abc");
    // Through the base class too: the program cannot put a wrong text in.
    static_cast<QLineEdit &>(lower).setText("ABC");
    QCOMPARE(lower.text(), QStringLiteral("abc"));
    // "abcde" is one over the limit of 4, and the old text stays whole rather than being cut.
    lower.setText("abcde");
    QCOMPARE(lower.text(), QStringLiteral("abc"));
    lower.setReadOnly(true);
    lower.setText("x1");
    QCOMPARE(lower.text(), QStringLiteral("abc"));
    // An empty text is accepted and clears the field.
    lower.setText("");
    QCOMPARE(lower.text(), QString());
    // test() judges a whole candidate text: empty and four small letters pass, five fail on
    // length.
    QVERIFY(lower.test(""));
    QVERIFY(lower.test("abcd"));
    QVERIFY(!lower.test("abcde"));
}

void tst_TextFields::characterClassesUndoAfterRejection()
{
    TextField_Upper upper(5);
    upper.setFocus();
    QTest::keyClicks(&upper, "AB");
    QTest::keyClicks(&upper, "c");
    QCOMPARE(upper.text(), QStringLiteral("AB"));
    // The refused character leaves the caret at 2, so the next capital goes in right after "AB".
    QCOMPARE(upper.cursorPosition(), 2);
    QTest::keyClicks(&upper, "C");
    QCOMPARE(upper.text(), QStringLiteral("ABC"));
}

// Base colour is white without focus and (204, 255, 204) with it, checked on two fields so a focus
// change is seen from both sides.
void tst_TextFields::focusColourAndSelectAll()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new TextField_Hilighted(&window);
    auto *other = new TextField_Hilighted(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    // Focus moves only inside an active window, so this waits for activation rather than mere
    // exposure.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    field->setText("some words");
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(field->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(other->palette().color(QPalette::Base), QColor(204, 255, 204));

    // A click into the field selects its whole text.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, field->height() / 2));
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), QStringLiteral("some words"));
    QCOMPARE(field->palette().color(QPalette::Base), QColor(204, 255, 204));
    QCOMPARE(other->palette().color(QPalette::Base), QColor(Qt::white));

    // A second click, with the focus already there, places the caret.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, field->height() / 2));
    // The select-all therefore comes with gaining focus, not with every click.
    QVERIFY(field->selectedText().isEmpty());

    // A reason other than a mouse click still takes the colour off the field that loses focus.
    other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(field->palette().color(QPalette::Base), QColor(Qt::white));
}

// QTEST_MAIN gives a main with a QApplication, which the clipboard, drops and shown windows need.
QTEST_MAIN(tst_TextFields)
#include "tst_TextFields.moc"
