/*
 * setUp builds a temporary home, its Templates folder and settings pointing there, then the view,
 * its scroll pane, the Templates list and the search window. tearDown dismantles them with the
 * window first and the home last.
 */
#include "SearchWindowFixture.h"

#include "MyLogger.h"
#include "Prefs.h"
#include "SearchWorker.h"
#include "TemplateSaveQueue.h"
#include "TestFiles.h"

#include <QDir>

void SearchWindowFixture::setUp()
{
    m_home = std::make_unique<TestHome>();
    QDir().mkpath(folder());
    Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder()},
                             {QStringLiteral("wantssort"), QStringLiteral("false")},
                             {QStringLiteral("exactmatch"), QStringLiteral("false")}});
    MyLogger logger; // the log goes into the temporary home
    m_view = new Template;
    // The pane takes ownership of the view, so m_view stays a plain pointer that tearDown only
    // clears after the pane is freed.
    m_pane.reset(m_view->getScrollPane());
    m_pane->resize(400, 300);
    m_list = std::make_unique<TemplatesList>(m_view);
    // As the main window does: a selected name loads that Template.
    QObject::connect(m_list.get(), &TemplatesList::templateSelected, m_view,
            [this](const QString &name) { m_view->loadTemplateUsingWorker(name); });
    m_changeTemplate = std::make_unique<QAction>();
    m_enter = std::make_unique<QAction>();
    makeWindow();
}

void SearchWindowFixture::tearDown()
{
    // The window goes first, then the save queue is waited on before the list and the view-owning
    // pane are freed; the home, holding the files, goes last.
    m_window.reset();
    TemplateSaveQueue::instance().waitUntilIdle();
    m_list.reset();
    m_pane.reset();
    m_view = nullptr;
    m_changeTemplate.reset();
    m_enter.reset();
    m_home.reset();
}

void SearchWindowFixture::writeManyFiles(const QString &sub, int count, const QByteArray &prefix)
{
    for (int f = 0; f < count; ++f)
        QVERIFY(m_home->writeFile(sub + QStringLiteral("/f%1.txt").arg(f, 3, 10, QLatin1Char('0')),
                                  numberedLines(50, prefix)));
}
