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
        if (!requestSaveOrNot())
            return; // kept by the user, or its text could not be saved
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
        hold({});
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
    m_textArea_Editor->setReadOnly(false);
    m_textArea_Editor->loadEditor(exists ? lines : std::nullopt);
    hold({documentText(), false, exists ? std::optional<QByteArray>(copy.bytes) : std::nullopt, copy.mode});
    if (exists)
        saveScratchFile();
    else
        MyLogger::logLine(cantSaveLogLine(getScratchFile(*file) + QStringLiteral(": no Template file ") + *file));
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

void TemplateEditor::hold(Held held)
{
    m_held = std::move(held);
}

bool TemplateEditor::saveScratchFile()
{
    if (!m_currentFile || !m_held.restore)
        return false;
    QString problem;
    if (!m_backup.take(*m_currentFile, *m_held.restore, m_held.mode, &problem)) {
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
    if (!m_currentFile || !m_held.restore)
        return false;
    TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    // A tree save still pending must not land after the restored bytes.
    queue.waitUntilIdle();
    // The file holds the bytes already: nothing is written, so a Template its
    // user may not write can still be left with Cancel.
    FileCopy now;
    QString unread;
    if (readFile(*m_currentFile, &now, &unread) && now.bytes == *m_held.restore)
        return true;
    // Written as every save is: a version another program wrote since the
    // program last read or wrote the file is kept as a copy and told, and
    // what was restored becomes the program's own.
    return queue.enqueueRestore(*m_currentFile, *m_held.restore, m_held.mode).result();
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

QString TemplateEditor::cantSaveText(const QString &path)
{
    // The reason the log gives, on a line of its own.
    const QString reason = TemplateSaveQueue::instance().failureReason(path);
    QString text = LabelHandler::get(QStringLiteral("C")) + QStringLiteral(": ") + PrintableText::of(path);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + PrintableText::of(reason);
    return text;
}

void TemplateEditor::showCantSave(const QString &path)
{
    // The queue's report of a version kept has said it could not be saved.
    if (TemplateSaveQueue::instance().failureTold(path))
        return;
    Prompter::instance()->showInformation(this, cantSaveText(path));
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
    // The editor's first write since it last agreed with the file: what the
    // file holds now (the tree's saves included) is what Cancel puts back.
    Held held = m_held;
    if (!held.restore) {
        TemplateSaveQueue::instance().waitUntilIdle();
        FileCopy before;
        QString unread;
        if (readFile(*m_currentFile, &before, &unread)) {
            held.restore = before.bytes;
            held.mode = before.mode;
        }
    }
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
    held.text = documentText();
    held.normalizedNotSaved = true;
    hold(std::move(held));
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
    // The tree's save or load gave the file these lines (whether the save
    // went through, isUntouched asks the queue): nothing of the editor's own
    // is in the file, so Cancel has nothing to put back.
    hold({documentText(), false, std::nullopt, m_held.mode});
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
