/*
 * Checks, for four button and modifier rows, that a click on the empty area below the last name of
 * a TemplatesList keeps "b" selected and emits no templateSelected, while a later left click on
 * "a" selects it and emits exactly once. init builds a fresh fixture with templates "a" and "b"
 * and a list on its view before every row; cleanup destroys the list before the fixture, so the
 * list never outlives the view it was given.
 */
#include "TemplatesList.h"

#include "TemplateViewFixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A click on the empty part of the Templates list, below the last name,
// keeps the selected Template selected; a click on a name still selects it.
class tst_TemplatesListEmptyClick : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<TemplateViewFixture>();
        QVERIFY(m_fixture->write(QStringLiteral("a"), "x\n"));
        QVERIFY(m_fixture->write(QStringLiteral("b"), "y\n"));
        m_list = std::make_unique<TemplatesList>(m_fixture->view());
    }
    void cleanup()
    {
        m_list.reset();
        m_fixture.reset();
    }

    void clicks_data();
    void clicks();

private:
    std::unique_ptr<TemplateViewFixture> m_fixture;
    std::unique_ptr<TemplatesList> m_list;
};

void tst_TemplatesListEmptyClick::clicks_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier);
    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier);
    QTest::newRow("ctrl left") << int(Qt::LeftButton) << int(Qt::ControlModifier);
    QTest::newRow("shift left") << int(Qt::LeftButton) << int(Qt::ShiftModifier);
}

void tst_TemplatesListEmptyClick::clicks()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);

    m_list->loadTemplatesList();
    m_list->resize(200, 300);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QVERIFY(m_list->selectName(QStringLiteral("b")));
    QSignalSpy selected(m_list.get(), &TemplatesList::templateSelected);

    // Five pixels above the viewport's bottom: with only two names in a 300-pixel-high list, this
    // point lies below the rows, and the next check requires that no index is there.
    const QPoint empty(20, m_list->viewport()->height() - 5);
    QVERIFY(!m_list->indexAt(empty).isValid());
    QTest::mouseClick(m_list->viewport(), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                      empty);
    QCOMPARE(m_list->getSelectedName(), std::optional<QString>(QStringLiteral("b")));
    QCOMPARE(selected.count(), 0);

    // A name is still chosen by a click.
    const int row = m_list->names().indexOf(QStringLiteral("a"));
    const QPoint onA = m_list->visualRect(m_list->model()->index(row, 0)).center();
    // The delay, longer than the double-click interval, keeps this press from pairing with the
    // earlier click into a double click.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, onA,
                      QApplication::doubleClickInterval() + 100);
    QCOMPARE(m_list->getSelectedName(), std::optional<QString>(QStringLiteral("a")));
    QCOMPARE(selected.count(), 1);
}

QTEST_MAIN(tst_TemplatesListEmptyClick)
#include "tst_TemplatesListEmptyClick.moc"
