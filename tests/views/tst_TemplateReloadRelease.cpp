/*
 * Tests that a reload of the Template view lets go of the old tree only after a later step has
 * looked for the selected node in the new tree. Each row writes file "r", loads it, selects a
 * node, holds a weak pointer to the old root, rewrites the file and reloads. The old tree must
 * still be alive right after the reload call and expire later, leaving the selection restored or
 * empty.
 */
#include "Template.h"

#include "TemplateViewFixture.h"
#include "TestTrees.h"

#include <QTest>

#include <memory>

// A reload keeps the previous tree only until the selected node has been
// found again in the new one.
class tst_TemplateReloadRelease : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<TemplateViewFixture>();
        m_view = m_fixture->view();
    }
    void cleanup()
    {
        m_view = nullptr;
        // m_view came from the fixture, so it is cleared before the fixture is destroyed.
        m_fixture.reset();
    }

    void previousTreeIsReleased_data();
    void previousTreeIsReleased();

private:
    std::unique_ptr<TemplateViewFixture> m_fixture;
    Template *m_view = nullptr;
};

void tst_TemplateReloadRelease::previousTreeIsReleased_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("found again") << "b1" << QByteArray("a\nb\n b1\n") << "b1";
    // An empty selectedAfter stands for no selected node, matching the empty QString the check
    // builds when getSelectedNode returns null.
    QTest::newRow("gone from the file") << "b1" << QByteArray("a\n") << "";
}

void tst_TemplateReloadRelease::previousTreeIsReleased()
{
    QFETCH(QString, selected);
    QFETCH(QByteArray, fileAfter);
    QFETCH(QString, selectedAfter);

    QVERIFY(m_fixture->write(QStringLiteral("r"), "a\nb\n b1\n"));
    QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("r")));
    m_view->setSelectedNode(TestTrees::find(m_view->getRoot(), selected));
    // A weak_ptr does not keep the tree alive, so its expiry shows when every owner of the old
    // root has released it.
    const std::weak_ptr<Node_Markable> previous = m_view->getRootPtr();

    QVERIFY(m_fixture->write(QStringLiteral("r"), fileAfter));
    m_view->reloadTemplateUsingWorker();
    QVERIFY(!previous.expired()); // the finding step has not run yet
    QTRY_VERIFY(previous.expired());
    const Node_Markable *node = m_view->getSelectedNode();
    QCOMPARE(node ? node->getText() : QString(), selectedAfter);
}

QTEST_MAIN(tst_TemplateReloadRelease)
#include "tst_TemplateReloadRelease.moc"
