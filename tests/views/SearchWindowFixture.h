#pragma once

// A search window over a Template view and a Templates list in a temporary
// home, with the helpers its tests share.

#include "Node_Markable.h"
#include "SearchResultsModel.h"
#include "SearchWindow.h"
#include "SearchWorker.h"
#include "Table_SearchResults.h"
#include "Template.h"
#include "TemplatesList.h"
#include "TestHome.h"
#include "TextField_Limited.h"
#include "ThinScrollPane.h"

#include <QAction>
#include <QTest>
#include <QByteArray>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <memory>

class SearchWindowFixture
{
protected:
    // What init() and cleanup() of a test do.
    void setUp();
    void tearDown();

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ThinScrollPane> m_pane; // owns the view
    Template *m_view = nullptr;
    std::unique_ptr<TemplatesList> m_list;
    std::unique_ptr<QAction> m_changeTemplate;
    std::unique_ptr<QAction> m_enter;
    std::unique_ptr<SearchWindow> m_window;

    QString folder() const { return m_home->filePath(QStringLiteral("Templates")); }
    QString file(const QString &name) const { return folder() + QLatin1Char('/') + name; }
    void write(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(m_home->writeFile(QStringLiteral("Templates/") + name, bytes));
    }
    void makeWindow()
    {
        m_window = std::make_unique<SearchWindow>(m_view, m_list.get(), m_changeTemplate.get(),
                                                  m_enter.get());
    }
    QString status() const { return m_window->label_Status()->text(); }
    int rows() const { return m_window->tableModel()->rowCount(); }
    QString cell(int viewRow, int column) const
    {
        return m_window->table_SearchResults()->model()->index(viewRow, column).data().toString();
    }
    QStringList column(int col) const
    {
        QStringList texts;
        for (int row = 0; row < rows(); ++row)
            texts << cell(row, col);
        return texts;
    }
    void searchAll(const QString &query)
    {
        m_window->textField_Search()->setText(query);
        m_window->doSearchAllAction();
    }
    bool waitForEnd(int timeout = 30000)
    {
        return QTest::qWaitFor([this] { return !m_window->isSearching(); }, timeout);
    }
    QString selectedNodeText() const
    {
        const Node_Markable *node = m_view->getSelectedNode();
        return node ? node->getText() : QString();
    }
    void selectViewRow(int viewRow)
    {
        m_window->table_SearchResults()->selectRow(viewRow);
    }
    // A slow search: many files, one thread, small batches.
    void startSlowSearch(const QString &query)
    {
        SearchWorker::Limits limits;
        limits.threads = 1;
        limits.batchRows = 5;
        m_window->setSearchLimits(limits);
        searchAll(query);
    }
    // A search held back by the GUI thread: no thread takes a new file
    // while a row waits for the GUI thread, and the GUI thread takes one
    // batch per round of the event loop. So the search gets a file further
    // only after the test has spun the event loop many times, however fast
    // the machine.
    void startGatedSearch(const QString &query)
    {
        SearchWorker::Limits limits;
        limits.threads = 1;
        limits.batchRows = 5;
        limits.waitingRows = 1;
        limits.deliverMs = 0;
        m_window->setSearchLimits(limits);
        searchAll(query);
    }
    // count files "f000.txt"... in the folder sub, each of 50 lines.
    void writeManyFiles(const QString &sub, int count, const QByteArray &prefix);
};
