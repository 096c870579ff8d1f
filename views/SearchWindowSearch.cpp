// The search window's searching: starting and stopping searches, taking the
// rows in, the status line, and showing the node of a row.
#include "SearchWindow.h"

#include "ClipboardListener.h"
#include "CommentSubstituter.h"
#include "LabelHandler.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "SearchResultsModel.h"
#include "Table_SearchResults.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TextField_Limited.h"
#include "Trim.h"
#include "Worker_MultiFile.h"
#include "Worker_SingleFile.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

namespace {

QString nothingFound()
{
    return LabelHandler::get(QStringLiteral("di"));
}

} // namespace

void SearchWindow::doSearchCurrentAction()
{
    if (!setUpForAnySearch() || !setUpForSearch())
        return;
    setWindowTitle(PrintableText::of(QFileInfo(*m_currentFile).absoluteFilePath()));
    startWorker(new Worker_SingleFile(*m_currentFile, m_searchText, m_exactMatch, ++m_generation, this));
}

void SearchWindow::doSearchAllAction()
{
    if (!setUpForAnySearch() || !setUpForSearchAll())
        return;
    setWindowTitle(PrintableText::of(QFileInfo(*m_currentFolder).absoluteFilePath()));
    startWorker(new Worker_MultiFile(*m_currentFolder, m_searchText, m_exactMatch, ++m_generation,
                                      this));
}

bool SearchWindow::setUpForAnySearch()
{
    // A search still running belongs to the old table: it must not fill the
    // new one.
    clearModel();
    m_searchText = Trim::trim(m_textField_Search->text());
    if (m_searchText.isEmpty())
        return false;
    m_filesSearched = 0;
    m_hits = 0;
    m_exactMatch = Prefs::getBoolean(EXACT_MATCH);
    return true;
}

bool SearchWindow::setUpForSearch()
{
    m_currentFile = m_template ? m_template->getCurrentTemplate() : std::nullopt;
    return m_currentFile && QFileInfo::exists(*m_currentFile);
}

bool SearchWindow::setUpForSearchAll()
{
    m_currentFolder = Prefs::getTemplatesFolder();
    return m_currentFolder && !m_currentFolder->isEmpty() && QFileInfo(*m_currentFolder).isDir();
}

void SearchWindow::startWorker(SearchWorker *worker)
{
    // The files must hold every edit asked for so far before they are read.
    TemplateSaveQueue::instance().waitUntilIdle();
    worker->setLimits(m_limits);
    connect(worker, &SearchWorker::published, this, &SearchWindow::process);
    connect(worker, &SearchWorker::finished, this, &SearchWindow::done);
    if (auto *single = qobject_cast<Worker_SingleFile *>(worker)) {
        if (m_worker_SingleFile)
            m_worker_SingleFile->deleteLater();
        m_worker_SingleFile = single;
    } else if (auto *multi = qobject_cast<Worker_MultiFile *>(worker)) {
        if (m_worker_MultiFile)
            m_worker_MultiFile->deleteLater();
        m_worker_MultiFile = multi;
    }
    m_searching = true;
    setButtonsPreSearch();
    worker->start();
}

void SearchWindow::process(const SearchBatch &batch)
{
    if (batch.generation != m_generation || !m_searching)
        return; // an older search's rows
    m_hits += static_cast<int>(batch.rowCount);
    m_filesSearched = batch.filesSearched;
    m_tableModel->appendPieces(batch.pieces);
    m_label_Status->setText(getStatusMessage(m_hits, m_filesSearched));
}

void SearchWindow::done(quint64 generation)
{
    if (generation != m_generation || !m_searching)
        return; // ended already (Stop, clearModel, a newer search)
    m_searching = false;
    setButtonsPostSearch();
    emit searchEnded();
}

void SearchWindow::endSearch()
{
    ++m_generation;
    if (!m_searching)
        return;
    m_searching = false;
    setButtonsPostSearch();
    emit searchEnded();
}

void SearchWindow::doStopCurrentSearchAction()
{
    if (!m_worker_SingleFile)
        return;
    m_worker_SingleFile->cancel();
    if (m_searching && m_worker_SingleFile->generation() == m_generation)
        endSearch();
}

void SearchWindow::doStopAllSearchAction()
{
    if (!m_worker_MultiFile)
        return;
    m_worker_MultiFile->cancel();
    if (m_searching && m_worker_MultiFile->generation() == m_generation)
        endSearch();
}

void SearchWindow::doStopEitherSearch()
{
    doStopCurrentSearchAction();
    doStopAllSearchAction();
}

void SearchWindow::clearModel()
{
    if (m_worker_SingleFile)
        m_worker_SingleFile->cancel();
    if (m_worker_MultiFile)
        m_worker_MultiFile->cancel();
    endSearch();
    m_tableModel->clear();
    m_label_Status->setText(nothingFound());
}

void SearchWindow::setButtonsPreSearch()
{
    m_action_StopEitherSearch->setEnabled(true);
    m_action_SearchCurrent->setEnabled(false);
    m_action_SearchAll->setEnabled(false);
    m_action_MatchCase->setEnabled(false);
}

void SearchWindow::setButtonsPostSearch()
{
    m_action_StopEitherSearch->setEnabled(false);
    m_action_SearchCurrent->setEnabled(true);
    m_action_SearchAll->setEnabled(true);
    m_action_MatchCase->setEnabled(true);
}

QString SearchWindow::getStatusMessage(int hits, int filesSearched)
{
    return QString::number(hits) + (hits == 1 ? QStringLiteral(" hit in ") : QStringLiteral(" hits in "))
           + QString::number(filesSearched)
           + (filesSearched == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

void SearchWindow::legalRowWasSelected(int viewRow)
{
    if (m_action_CloseOnClick->isChecked())
        closeWindowAndSavePrefs();
    // The proxy's row is turned into the model's row before the node is read.
    const SearchHit *hit = m_tableModel->hitAt(m_table_SearchResults->modelRow(viewRow));
    if (!hit || !hit->node || !m_template)
        return;
    // Copies: loading a Template below may run code that clears the table.
    const Template::NodeRef node = hit->node;
    const QString name = hit->templateName;
    const std::optional<QString> current = m_template->getTemplateName();
    if (current && *current == name) {
        m_template->jumpToNodeInCurrentTemplate(node.node);
        return;
    }
    // Before the list or the view change: staying leaves both as they are.
    if (m_leavingCheck && !m_leavingCheck())
        return;
    // The list's selection loads the Template; when the user stays on one
    // whose save failed, the list goes back to it and nothing is loaded.
    if (m_templatesList && m_templatesList->selectName(name)
        && m_template->getTemplateName() == current)
        return;
    // The view loads the Template again and, in a later event, jumps to the
    // node of its new tree equal to the hit's node.
    m_template->jumpToNodeInNewTemplateUsingWorker(name, node);
    if (m_action_ChangeTemplate)
        m_action_ChangeTemplate->trigger();
}

void SearchWindow::copyRow(int viewRow)
{
    const SearchHit *hit = m_tableModel->hitAt(m_table_SearchResults->modelRow(viewRow));
    if (!hit || !hit->node)
        return;
    // A node of its own: the row's tree is the search's copy of the file
    // and stays as it was read.
    Node_Markable node(hit->node.node->getText());
    CommentSubstituter substituter;
    substituter.changeOneNode(&node);
    ClipboardListener::sendTextToClipboard(this, node.getLabelOrComment());
}
