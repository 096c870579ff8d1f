#include "Template.h"

#include "MyLogger.h"
#include "Prefs.h"
#include "TemplateSaveQueue.h"
#include "TestHome.h"
#include "TestTrees.h"
#include "ThinScrollPane.h"

#include <QDir>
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
        m_home = std::make_unique<TestHome>();
        const QString folder = m_home->filePath(QStringLiteral("Templates"));
        QDir().mkpath(folder);
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder}});
        MyLogger logger; // points the log into the temporary home
        m_view = new Template;
        m_pane.reset(m_view->getScrollPane());
        m_pane->resize(300, 200);
    }
    void cleanup()
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        m_pane.reset();
        m_view = nullptr;
        Prefs::setMap(std::nullopt);
        m_home.reset();
    }

    void previousTreeIsReleased_data();
    void previousTreeIsReleased();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ThinScrollPane> m_pane; // owns the view
    Template *m_view = nullptr;
};

void tst_TemplateReloadRelease::previousTreeIsReleased_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("found again") << "b1" << QByteArray("a\nb\n b1\n") << "b1";
    QTest::newRow("gone from the file") << "b1" << QByteArray("a\n") << "";
}

void tst_TemplateReloadRelease::previousTreeIsReleased()
{
    QFETCH(QString, selected);
    QFETCH(QByteArray, fileAfter);
    QFETCH(QString, selectedAfter);

    QVERIFY(m_home->writeFile(QStringLiteral("Templates/r.txt"), "a\nb\n b1\n"));
    QVERIFY(m_view->loadTemplateUsingWorker(QStringLiteral("r")));
    m_view->setSelectedNode(TestTrees::find(m_view->getRoot(), selected));
    const std::weak_ptr<Node_Markable> previous = m_view->getRootPtr();

    QVERIFY(m_home->writeFile(QStringLiteral("Templates/r.txt"), fileAfter));
    m_view->reloadTemplateUsingWorker();
    QVERIFY(!previous.expired()); // the finding step has not run yet
    QTRY_VERIFY(previous.expired());
    const Node_Markable *node = m_view->getSelectedNode();
    QCOMPARE(node ? node->getText() : QString(), selectedAfter);
}

QTEST_MAIN(tst_TemplateReloadRelease)
#include "tst_TemplateReloadRelease.moc"
