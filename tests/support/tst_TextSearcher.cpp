/*
 * Tests TextSearcher on a TextArea_Editor: searchTemplate starts at the top of the text,
 * searchTemplateAgain goes on from the caret, and both match regardless of case, select the hit
 * and return whether one was found. The search-again tested here does not wrap round to the top.
 * The text is read from the area at each search, so edits between searches are seen. Other tests
 * check that a hit far down is scrolled into view and that highlightAll marks every hit,
 * overlapping ones too, as extra selections that clearAllHighlights removes.
 */
#include "TextArea_Editor.h"
#include "TextSearcher.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QtTest>

class tst_TextSearcher : public QObject
{
    Q_OBJECT

private slots:
    void forwardWithoutWrapAround();
    void emptyTextMovesNothing();
    void selectionCoversWhatWasFound_data();
    void selectionCoversWhatWasFound();
    void searchGoesOnFromTheCaret();
    void scrollsHitIntoView();
    void highlights();
};

// In "The cat and the hat" the hits of "the" are 0 to 3 and 12 to 15; a third search finds
// nothing.
void tst_TextSearcher::forwardWithoutWrapAround()
{
    TextArea_Editor area;
    area.setText("The cat and the hat");
    TextSearcher searcher(&area);
    QVERIFY(searcher.searchTemplate("the"));
    QCOMPARE(area.textCursor().selectionStart(), 0);
    QCOMPARE(area.textCursor().selectionEnd(), 3);
    QVERIFY(searcher.searchTemplateAgain("the"));
    QCOMPARE(area.textCursor().selectionStart(), 12);
    QCOMPARE(area.textCursor().selectionEnd(), 15);
    // A failed search-again keeps the last hit selected instead of clearing it.
    QVERIFY(!searcher.searchTemplateAgain("the"));
    QCOMPARE(area.textCursor().selectionStart(), 12);
    QCOMPARE(area.textCursor().selectionEnd(), 15);
    // A new search starts from the top again.
    QVERIFY(searcher.searchTemplate("THE"));
    QCOMPARE(area.textCursor().selectionStart(), 0);
    // getTextPane returns the area given to the constructor.
    QCOMPARE(searcher.getTextPane(), &area);
}

void tst_TextSearcher::emptyTextMovesNothing()
{
    TextArea_Editor area;
    area.setText("some text");
    QTextCursor cursor = area.textCursor();
    cursor.setPosition(4);
    area.setTextCursor(cursor);
    TextSearcher searcher(&area);
    // A null or empty template finds nothing and leaves caret and selection as they were.
    QVERIFY(!searcher.searchTemplate(QString()));
    QVERIFY(!searcher.searchTemplate(""));
    QVERIFY(!searcher.searchTemplateAgain(""));
    QCOMPARE(area.textCursor().position(), 4);
    QVERIFY(!area.textCursor().hasSelection());
    // Unlike the empty searches, a search that finds nothing moves the caret to 0.
    QVERIFY(!searcher.searchTemplate("absent"));
    QCOMPARE(area.textCursor().position(), 0);
}

void tst_TextSearcher::selectionCoversWhatWasFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Characters before the hit whose lower case is longer or shorter
    // must not shift the selection.
    QTest::newRow("dotted capital I before") << QStringLiteral("\u0130\u0130 dog DOG") << "dog"
                                             << "dog" << "DOG";
    // The selection is checked by its text, so a shift of even one place in the mapping from the
    // compared text back to the document would show as a wrong selected text.
    QTest::newRow("sharp s before") << QStringLiteral("Stra\u00dfe Road road") << "ROAD"
                                    << "Road" << "road";
    QTest::newRow("across lines") << "first line\nSecond LINE" << "line" << "line" << "LINE";
    QTest::newRow("greek") << QStringLiteral("\u03a3\u03bf\u03c6\u03af\u03b1 x \u03c3\u03bf\u03c6")
                           << QStringLiteral("\u03c3\u03bf\u03c6")
                           << QStringLiteral("\u03a3\u03bf\u03c6") << QStringLiteral("\u03c3\u03bf\u03c6");
}

// Each row holds exactly two hits, so the third search must fail.
void tst_TextSearcher::selectionCoversWhatWasFound()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, first);
    QFETCH(QString, second);

    TextArea_Editor area;
    area.setText(text);
    TextSearcher searcher(&area);
    QVERIFY(searcher.searchTemplate(find));
    QCOMPARE(area.textCursor().selectedText(), first);
    QVERIFY(searcher.searchTemplateAgain(find));
    QCOMPARE(area.textCursor().selectedText(), second);
    QVERIFY(!searcher.searchTemplateAgain(find));
}

void tst_TextSearcher::searchGoesOnFromTheCaret()
{
    TextArea_Editor area;
    area.setText("ab ab ab");
    QTextCursor cursor = area.textCursor();
    cursor.setPosition(4);
    area.setTextCursor(cursor);
    TextSearcher searcher(&area);
    // In "ab ab ab" the hits are at 0, 3 and 6; the caret at 4 is past the start of the second, so
    // the search goes on to 6.
    QVERIFY(searcher.searchTemplateAgain("AB"));
    QCOMPARE(area.textCursor().selectionStart(), 6);
    // The text is read again at every search.
    area.setText("xx ab");
    // searchTemplate starts again from the top of the new text and finds "ab" at 3.
    QVERIFY(searcher.searchTemplate("ab"));
    QCOMPARE(area.textCursor().selectionStart(), 3);
    // getDocText gives the text read for the last search.
    QCOMPARE(searcher.getDocText(), QStringLiteral("xx ab"));
}

void tst_TextSearcher::scrollsHitIntoView()
{
    TextArea_Editor area;
    area.resize(300, 120);
    // 300 lines plus "needle" in a 120-pixel-high area put the hit far below the first view, so a
    // scrollbar value above 0 shows it was brought into view.
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    lines << "needle";
    area.loadEditor(lines);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QCOMPARE(area.verticalScrollBar()->value(), 0);
    TextSearcher searcher(&area);
    QVERIFY(searcher.searchTemplate("NEEDLE"));
    QVERIFY(area.verticalScrollBar()->value() > 0);
    QCOMPARE(area.textCursor().selectedText(), QStringLiteral("needle"));
}

void tst_TextSearcher::highlights()
{
    TextArea_Editor area;
    area.setText("aaa b AA");
    TextSearcher searcher(&area);
    searcher.getDocText();
    // In "aaa b AA" the hits of "aa" start at 0, 1 and 6: the one at 1 overlaps the one at 0, and
    // "AA" counts because case is ignored, giving 3.
    searcher.highlightAll("aa");
    // Overlapping hits are all marked.
    QCOMPARE(area.extraSelections().size(), 3);
    // The first highlight carries the colour (255, 255, 150).
    QCOMPARE(area.extraSelections().constFirst().format.background().color(),
             QColor(255, 255, 150));
    searcher.clearAllHighlights();
    QVERIFY(area.extraSelections().isEmpty());
}

// QTEST_MAIN gives a main with a QApplication for the shown text area.
QTEST_MAIN(tst_TextSearcher)
#include "tst_TextSearcher.moc"
