// The editing session: loading, the backup, saving, Done, Cancel, the save
// question, Normalize, the refresh from the tree and marking a node's line.
#include "TemplateEditor.h"

#include "LabelHandler.h"
#include "LineSplitter.h"
#include "ListSaverUTF8.h"
#include "MyLogger.h"
#include "Node_Markable.h"
#include "Normalizer.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "TabFilter.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TextArea_Editor.h"
#include "TextToList.h"
#include "TreeMaker.h"
#include "Trim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

QString cleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A file's bytes and its permission bits.
struct FileCopy
{
    QByteArray bytes;
    mode_t mode = S_IRUSR | S_IWUSR;
};

// The whole file; false, with the reason, when it cannot be read.
bool readFile(const QString &path, FileCopy *copy, QString *problem)
{
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        *problem = path + QStringLiteral(": not a file");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // The mode of the file read, whatever links led there; when unknown, the
    // owner's alone.
    struct stat info {};
    if (::fstat(file.handle(), &info) == 0)
        copy->mode = info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    // With an ACL the group bits are its mask, the most any named user or
    // group may do; the backup, which has no ACL, would give that to its
    // whole group.
    if (::fgetxattr(file.handle(), "system.posix_acl_access", nullptr, 0) >= 0)
        copy->mode &= ~mode_t(S_IRWXG);
    copy->bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *problem = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// The lines of the bytes by the reader's rules; none when some bytes are not
// UTF-8: they would come back as U+FFFD and be saved so.
std::optional<QStringList> utf8Lines(const QByteArray &bytes)
{
    bool notUtf8 = false;
    QStringList lines = LineSplitter::split(bytes, &notUtf8);
    if (notUtf8)
        return std::nullopt;
    return lines;
}

QString cantSaveLogLine(const QString &problem)
{
    return ListSaverUTF8::failureLine(problem);
}

} // namespace

// ---- beginning a session ----

void TemplateEditor::requestEditTemplate()
{
    if (m_busy)
        return;
    const std::optional<QString> file = m_template ? m_template->getCurrentTemplate() : std::nullopt;
    if (m_sessionOpen) {
        if (file && m_currentFile && cleanPath(*file) == cleanPath(*m_currentFile)) {
            // Loading again would drop the typing and replace the backup of
            // the session's start.
            showWindow();
            getFocus();
            return;
        }
        requestSaveOrNot();
        if (m_sessionOpen)
            return; // its text could not be saved: it stays on screen
    }
    if (!loadFile(file) && file)
        return;
    showWindow();
    setTextAreaFocus();
    Node_Markable *selected = m_template ? m_template->getSelectedNode() : nullptr;
    setSearchTextFieldToSelectedNode(selected);
    if (!selected || !jumpToLineForSelectedNode()) {
        QTextCursor cursor = m_textArea_Editor->textCursor();
        cursor.movePosition(QTextCursor::End);
        m_textArea_Editor->setTextCursor(cursor);
    }
}

void TemplateEditor::showWindow()
{
    if (isMinimized() || isMaximized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool TemplateEditor::loadFile(const std::optional<QString> &file)
{
    if (!file) {
        clearEditorData();
        m_sessionOpen = false;
        m_backup.release();
        m_sessionBytes.reset();
        m_textArea_Editor->setReadOnly(true);
        return false;
    }
    // The file must hold every tree save asked for so far.
    TemplateSaveQueue::instance().waitUntilIdle();
    FileCopy copy;
    QString problem;
    const bool exists = QFileInfo::exists(*file);
    std::optional<QStringList> lines;
    if (readFile(*file, &copy, &problem)) {
        lines = utf8Lines(copy.bytes);
        if (!lines)
            problem = *file + QStringLiteral(": not UTF-8 text");
    }
    if (!lines && exists) {
        // An empty or altered text on screen would let Done write it over the file.
        MyLogger::logLine(problem);
        Prompter::instance()->showInformation(this, LabelHandler::get(QStringLiteral("ew")) + QStringLiteral(": ")
                                                        + PrintableText::of(*file) + QLatin1Char('\n')
                                                        + PrintableText::of(problem));
        return false;
    }
    // A new session on the same file replaces its own backup; another
    // file's backup stays as its crash copy.
    if (m_backup.isHeld() && m_currentFile && cleanPath(*m_currentFile) == cleanPath(*file))
        deleteScratchFile();
    m_backup.release();
    m_currentFile = *file;
    m_scratchFile.reset();
    // The text, the backup and what Cancel restores come from the same bytes.
    if (exists) {
        m_sessionBytes = copy.bytes;
        m_sessionMode = copy.mode;
        saveScratchFile();
    } else {
        m_sessionBytes.reset();
        MyLogger::logLine(cantSaveLogLine(getScratchFile(*file) + QStringLiteral(": no Template file ") + *file));
    }
    m_textArea_Editor->setReadOnly(false);
    m_textArea_Editor->loadEditor(exists ? lines : std::nullopt);
    m_heldText = documentText();
    m_normalizedNotSaved = false;
    m_restoreFailed = false;
    m_sessionOpen = true;
    setCurrentTitle(*file);
    setTextAreaFocus();
    return true;
}

// ---- the backup ----

QString TemplateEditor::getScratchFile(const QString &templateFile)
{
    return TemplateEditorBackup::usualPath(templateFile);
}

bool TemplateEditor::saveScratchFile()
{
    if (!m_currentFile || !m_sessionBytes)
        return false;
    QString problem;
    if (!m_backup.take(*m_currentFile, *m_sessionBytes, m_sessionMode, &problem)) {
        m_scratchFile.reset();
        MyLogger::logLine(cantSaveLogLine(problem));
        return false;
    }
    m_scratchFile = m_backup.path();
    const QString usual = getScratchFile(*m_currentFile);
    if (*m_scratchFile != usual)
        MyLogger::logLine(QStringLiteral("Backup kept, it is another session's or an older one: ") + usual
                + QStringLiteral("; this session's backup: ") + *m_scratchFile);
    return true;
}

bool TemplateEditor::restoreFromScratchFile()
{
    if (!m_currentFile || !m_sessionBytes)
        return false;
    TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    // A tree save still pending must not land after the restored bytes.
    queue.waitUntilIdle();
    // The file holds the bytes already: nothing is written, so a Template its
    // user may not write can still be left with Cancel.
    FileCopy now;
    QString unread;
    if (readFile(*m_currentFile, &now, &unread) && now.bytes == *m_sessionBytes)
        return true;
    // Written as every save is: a version another program wrote since the
    // program last read or wrote the file is kept as a copy and told, and
    // what was restored becomes the program's own.
    return queue.enqueueRestore(*m_currentFile, *m_sessionBytes, m_sessionMode).result();
}

bool TemplateEditor::deleteScratchFile()
{
    QString problem;
    if (m_backup.remove(&problem))
        return true;
    MyLogger::logLine(QStringLiteral("Can't delete backup: ") + problem);
    return false;
}

// ---- saving ----

QString TemplateEditor::documentText() const
{
    // Lines are QTextDocument blocks; a line separator (U+2028) is part of
    // its line, as the Template reader sees it.
    QString text = m_textArea_Editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QStringList TemplateEditor::linesToSave() const
{
    return TextToList::convert(TabFilter::filter(documentText()));
}

bool TemplateEditor::saveFile(const QString &file)
{
    // Through the one writer: a tree save queued earlier is written (or
    // skipped) before these lines, never after them.
    QFuture<bool> written = TemplateSaveQueue::instance().enqueue(file, linesToSave());
    return written.result();
}

bool TemplateEditor::saveCurrentFile()
{
    return m_currentFile && saveFile(*m_currentFile);
}

void TemplateEditor::showCantSave(const QString &path)
{
    // The queue's report of a version kept has said it could not be saved.
    if (TemplateSaveQueue::instance().failureTold(path))
        return;
    // The reason the log gives, on a line of its own.
    const QString reason = TemplateSaveQueue::instance().failureReason(path);
    QString text = LabelHandler::get(QStringLiteral("C")) + QStringLiteral(": ") + PrintableText::of(path);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + PrintableText::of(reason);
    Prompter::instance()->showInformation(this, text);
}

// ---- ending a session ----

bool TemplateEditor::textIsOwn() const
{
    // As text: a letter typed and taken back, or an undo, leaves it as it was.
    return m_normalizedNotSaved || documentText() != m_heldText;
}

bool TemplateEditor::isUntouched() const
{
    if (!m_sessionOpen || !m_currentFile)
        return true;
    return !textIsOwn() && !Template::saveFailing(*m_currentFile);
}

bool TemplateEditor::holdsTypingOnShownFile() const
{
    return m_sessionOpen && viewShowsCurrentFile() && textIsOwn();
}

bool TemplateEditor::closedWithoutSession()
{
    if (m_sessionOpen && m_currentFile)
        return false;
    if (isVisible())
        closeWindowAndSavePrefs();
    return true;
}

bool TemplateEditor::requestDone()
{
    if (m_busy)
        return false;
    const QScopedValueRollback<bool> busy(m_busy, true);
    if (closedWithoutSession())
        return true;
    // Untouched: the file already holds what the editor shows, byte for
    // byte; a save would only change its line ends and tabs. Touched, or the
    // file's last save failed (a tree edit the editor shows): written again,
    // and a failure keeps the session. The backup goes only once the text is
    // safely in the file.
    if (!isUntouched() && !saveCurrentFile()) {
        showCantSave(*m_currentFile);
        return false;
    }
    deleteScratchFile();
    closeWindowAndSavePrefs();
    clearEditorData();
    if (m_template)
        m_template->doEditComplete();
    emit sessionEnded();
    return true;
}

bool TemplateEditor::requestCancel()
{
    if (m_busy)
        return false;
    const QScopedValueRollback<bool> busy(m_busy, true);
    if (closedWithoutSession())
        return true;
    // The file holds what the editor shows: nothing to restore, and a
    // version another program wrote meanwhile stays as it is.
    if (isUntouched()) {
        endSessionUnchanged();
        return true;
    }
    // An edit whose save failed goes with the restore and the reload: only
    // at the user's word, asked as leaving the Template asks. A failed
    // restore of an earlier Cancel is only tried again.
    if (!m_restoreFailed && Template::saveFailing(*m_currentFile) && viewShowsCurrentFile()
        && !m_template->mayLeave(this))
        return false;
    // The backup goes only once the session's bytes are back in the file.
    if (m_sessionBytes && !restoreFromScratchFile()) {
        m_restoreFailed = true;
        showCantSave(*m_currentFile);
        return false;
    }
    deleteScratchFile();
    closeWindowAndSavePrefs();
    if (m_template)
        m_template->reloadTemplateUsingWorker();
    emit sessionEnded();
    return true;
}

void TemplateEditor::endSessionUnchanged()
{
    const QScopedValueRollback<bool> busy(m_busy, true);
    // The file holds what the editor shows, including saves of the tree made
    // during the session: restoring would silently undo them.
    deleteScratchFile();
    closeWindowAndSavePrefs();
    if (m_template)
        m_template->reloadTemplateUsingWorker();
    emit sessionEnded();
}

void TemplateEditor::dropSession()
{
    const bool wasOpen = m_sessionOpen;
    closeWindowAndSavePrefs();
    if (wasOpen)
        emit sessionEnded();
}

bool TemplateEditor::requestClose()
{
    if (m_busy)
        return false;
    if (!m_sessionOpen) {
        if (isVisible())
            closeWindowAndSavePrefs();
        return true;
    }
    // Untouched: the file already holds what the editor shows, byte for byte.
    if (isUntouched()) {
        dropSession();
        return true;
    }
    Prompter::Answer answer = Prompter::Answer::Cancel;
    {
        const QScopedValueRollback<bool> busy(m_busy, true);
        showWindow();
        answer = Prompter::instance()->askYesNoCancel(this, LabelHandler::get(QStringLiteral("O")),
                                                      getSaveMessage());
    }
    switch (answer) {
    case Prompter::Answer::Yes:
        return requestDone();
    case Prompter::Answer::No:
        dropSession();
        return true;
    case Prompter::Answer::Cancel:
        break;
    }
    getFocus();
    return false;
}

void TemplateEditor::requestSaveOrNotIfVisible()
{
    if (isVisible())
        requestSaveOrNot();
}

void TemplateEditor::requestSaveOrNot()
{
    if (m_busy || !m_sessionOpen)
        return;
    if (isUntouched()) {
        endSessionUnchanged();
        return;
    }
    bool yes = false;
    {
        const QScopedValueRollback<bool> busy(m_busy, true);
        yes = Prompter::instance()->askYesNo(this, LabelHandler::get(QStringLiteral("O")), getSaveMessage());
    }
    if (yes)
        requestDone();
    else
        requestCancel();
}

QString TemplateEditor::getSaveMessage() const
{
    QString name = m_currentFile ? QFileInfo(*m_currentFile).fileName() : QString();
    const qsizetype txt = name.indexOf(QStringLiteral(".txt"));
    if (txt >= 0)
        name.truncate(txt);
    return PrintableText::of(name) + QLatin1Char(' ') + LabelHandler::get(QStringLiteral("fv"));
}

// ---- Normalize and the refresh from the tree ----

bool TemplateEditor::viewShowsCurrentFile() const
{
    if (!m_template || !m_currentFile)
        return false;
    const std::optional<QString> shown = m_template->getCurrentTemplate();
    return shown && cleanPath(*shown) == cleanPath(*m_currentFile);
}

QStringList TemplateEditor::normalizedLines(const QString &fileName, const QStringList &lines)
{
    TreeMaker maker;
    const std::unique_ptr<Node_Markable> root = maker.makeTreeFromList(fileName, lines);
    Normalizer normalizer;
    return normalizer.normalize(root.get());
}

bool TemplateEditor::requestNormalize()
{
    if (m_busy || !m_sessionOpen || !m_currentFile)
        return false;
    const QScopedValueRollback<bool> busy(m_busy, true);
    Prefs::putBoolean(QStringLiteral("wantssort"), false);
    const QStringList lines = linesToSave();
    QFuture<bool> written = TemplateSaveQueue::instance().enqueue(*m_currentFile, lines);
    if (!written.result()) {
        showCantSave(*m_currentFile);
        return false;
    }
    if (viewShowsCurrentFile())
        m_template->reloadTemplateUsingWorker();
    // The lines just written, read by the Template rules: the same tree the
    // view now shows, and the right one even when the view shows another
    // Template or its reload failed.
    m_textArea_Editor->loadEditor(normalizedLines(QFileInfo(*m_currentFile).fileName(), lines));
    // The file holds the lines as typed, the editor their normalised form.
    m_heldText = documentText();
    m_normalizedNotSaved = true;
    return true;
}

void TemplateEditor::updateEditorIfVisible(const Node_Markable *root)
{
    if (!isVisible() || !m_sessionOpen || !root || m_busy)
        return;
    // A tree of another Template must never become this file's text, nor
    // the display's sorted order; typing of its own is never replaced.
    if (!viewShowsCurrentFile() || Template::isSorting() || textIsOwn())
        return;
    Normalizer normalizer;
    m_textArea_Editor->loadEditor(normalizer.normalize(root));
    // The tree's save writes these lines; whether it did, isUntouched asks
    // the queue.
    m_heldText = documentText();
    m_normalizedNotSaved = false;
    // The rewritten text keeps the tree's selected node in sight: the one
    // the command selects once its save was asked for.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_sessionOpen && viewShowsCurrentFile() && !textIsOwn())
                jumpToLineForSelectedNode();
        },
        Qt::QueuedConnection);
}

// ---- marking the selected node's line ----

bool TemplateEditor::jumpToLineForSelectedNode()
{
    if (!m_template)
        return false;
    const Node_Markable *selected = m_template->getSelectedNode();
    const Node_Markable *root = m_template->getRoot();
    if (!selected || !root)
        return false;
    int number = 0;
    for (const Node_Markable *node = root; node; node = node->nextPreorder(root), ++number) {
        if (node->isEqualTo(*selected))
            return getAndMarkNodeForLine(number);
    }
    return false;
}

bool TemplateEditor::getAndMarkNodeForLine(int nodeNumber)
{
    int counter = 1;
    bool inComment = false;
    for (QTextBlock block = m_textArea_Editor->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QString line = Trim::trim(text);
        if (line.isEmpty())
            continue;
        const bool closes = line.contains(u']');
        if (closes && inComment)
            inComment = false;
        if (line.contains(u'[') && !closes && !inComment)
            inComment = true;
        if (counter == nodeNumber) {
            QTextCursor cursor(m_textArea_Editor->document());
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + int(text.size()) - getBackspaces(text),
                               QTextCursor::KeepAnchor);
            m_textArea_Editor->setTextCursor(cursor);
            m_textArea_Editor->ensureCursorVisible();
            return true;
        }
        if (!inComment)
            ++counter;
    }
    return false;
}

int TemplateEditor::getBackspaces(const QString &text)
{
    int count = 0;
    for (qsizetype i = text.size() - 1; i >= 0 && isNewline(text.at(i)); --i)
        ++count;
    return count;
}

bool TemplateEditor::isNewline(QChar c)
{
    return c == u'\r' || c == u'\n';
}
