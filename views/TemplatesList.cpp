#include "TemplatesList.h"

#include "AtomicFileWriter.h"
#include "Colors.h"
#include "FilenameFilter_Text.h"
#include "LabelHandler.h"
#include "MyLogger.h"
#include "NoReplaceMove.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "SystemError.h"
#include "Template.h"
#include "TemplateNameRule.h"
#include "TemplateSaveQueue.h"
#include "Trim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cerrno>

namespace {

const QString TXT = QStringLiteral(".txt");

std::optional<QString> templatesFolder()
{
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    if (!folder || folder->isEmpty())
        return std::nullopt;
    return folder;
}

// Shows each name as the window title does, hidden characters escaped; the
// model keeps the name itself, which every command uses.
class NameDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return PrintableText::of(value.toString());
    }
};

} // namespace

TemplatesList::TemplatesList(Template *templateView, QWidget *parent)
    : QListView(parent), m_template(templateView), m_model(new QStringListModel(this))
{
    setItemDelegate(new NameDelegate(this));
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setFlow(QListView::TopToBottom);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont plain = font();
    plain.setBold(false);
    setFont(plain);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TemplatesList::onSelectionChanged);
    if (m_template) {
        // Queued: the failed load ran inside this list's own selection
        // handling, which must finish before the selection moves again.
        connect(m_template, &Template::templateLoadFailed, this, &TemplatesList::selectShownTemplate,
                Qt::QueuedConnection);
    }
    updateBackground();
}

QStringList TemplatesList::createListModelFromFiles(const QStringList &files)
{
    QStringList names;
    names.reserve(files.size());
    for (const QString &file : files)
        names.append(removeExtension(file));
    return names;
}

bool TemplatesList::deleteCurrentTemplate()
{
    const std::optional<QString> name = getSelectedName();
    const std::optional<QString> folder = templatesFolder();
    if (!folder || !name)
        return false;
    // A save still on its way must not bring the file back.
    TemplateSaveQueue::instance().waitUntilIdle();
    // The name exactly as listed: " x" is not "x".
    const QString file = QDir(*folder).filePath(*name + TXT);
    if (QFileInfo(file).isDir())
        return false;
    return QFile::remove(file);
}

void TemplatesList::doDeleteTemplateAction()
{
    deleteCurrentTemplate();
    clearSelection();
    loadTemplatesList();
    clearSelection();
}

void TemplatesList::loadAndSelectTemplatesList()
{
    loadTemplatesList();
    const QStringList all = names();
    if (all.isEmpty())
        return;
    const std::optional<QString> last = Prefs::get(QStringLiteral("template.name"));
    if (!last)
        return;
    if (all.size() == 1)
        selectName(all.first());
    else if (!selectName(*last)) {
        if (const std::optional<QString> meant = nameForStoredName(all, *last))
            selectName(*meant);
    }
}

std::optional<QString> TemplatesList::nameForStoredName(const QStringList &names,
                                                        const QString &stored)
{
    // The settings file trims its values, so " x" comes back as "x": the
    // one listed name that trims to it is meant; with two or more, none is.
    // The empty value stands for no Template.
    if (stored.isEmpty())
        return std::nullopt;
    std::optional<QString> found;
    for (const QString &name : names) {
        if (Trim::trim(name) != stored)
            continue;
        if (found)
            return std::nullopt;
        found = name;
    }
    return found;
}

QStringList TemplatesList::loadListModel(const QString &folder, QStringList *unlisted)
{
    const std::optional<QStringList> files = loadTemplateFileNames(folder, unlisted);
    if (!files || files->isEmpty())
        return {};
    return createListModelFromFiles(*files);
}

std::optional<QStringList> TemplatesList::loadTemplateFileNames(const QString &folder,
                                                                QStringList *unlisted)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable())
        return std::nullopt;
    return FilenameFilter_Text::list(folder, unlisted);
}

void TemplatesList::loadTemplatesList()
{
    const std::optional<QString> folder = templatesFolder();
    if (!folder) {
        MyLogger logger;
        logger.log(LabelHandler::get(QStringLiteral("et")));
        return;
    }
    // Saves killed half-way leave hidden temporary files; a look at the
    // folder is the moment to take them away.
    AtomicFileWriter::removeLeftovers(*folder);
    QStringList unlisted;
    setModelNames(loadListModel(*folder, &unlisted));
    // No name in the list can stand for such a file; without a line here
    // it would be missing without a word.
    for (const QString &name : unlisted) {
        MyLogger logger;
        logger.log(QStringLiteral("Name not UTF-8, Template not listed: ")
                   + PrintableText::of(QDir(*folder).filePath(name)));
    }
}

void TemplatesList::reloadTemplatesList()
{
    const std::optional<QString> remembered = getSelectedName();
    loadTemplatesList();
    if (remembered)
        selectName(*remembered);
}

QString TemplatesList::removeExtension(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    const int at = name.lastIndexOf(TXT);
    return at < 0 ? name : name.left(at);
}

bool TemplatesList::renameCurrentTemplate(const QString &newName, QString *why)
{
    const std::optional<QString> old = getSelectedName();
    const std::optional<QString> folder = Prefs::getFileFromPrefs(QStringLiteral("folder.templates"));
    if (!folder || folder->isEmpty() || !old)
        return false;
    const QString trimmed = Trim::trim(newName);
    QString reason;
    bool nameAtFault = true;
    const QDir dir(*folder);
    // The old name exactly as listed; only the typed one is trimmed.
    const QString from = dir.filePath(*old + TXT);
    const QString to = dir.filePath(trimmed + TXT);
    if (!TemplateNameRule::isUsableName(trimmed)) {
        reason = LabelHandler::get(QStringLiteral("in"));
    } else {
        // Pending saves of the old file land before it moves.
        TemplateSaveQueue::instance().waitUntilIdle();
        const QFileInfo source(from);
        if (!source.isFile()) {
            nameAtFault = false;
            reason = source.exists() || source.isSymLink()
                         ? QStringLiteral("not a file")
                         : SystemError::text(ENOENT);
        } else {
            // Never onto a file that appeared since the name was checked.
            switch (NoReplaceMove::move(from, to, &reason)) {
            case NoReplaceMove::Result::Moved:
                reason.clear();
                break;
            case NoReplaceMove::Result::TargetExists:
                reason = PrintableText::of(trimmed) + QLatin1Char(' ')
                         + LabelHandler::get(QStringLiteral("X"));
                break;
            case NoReplaceMove::Result::Failed:
                if (reason.isEmpty())
                    reason = QStringLiteral("rename failed");
                break;
            }
        }
    }
    if (!reason.isEmpty()) {
        MyLogger::logLine(QStringLiteral("Can't rename Template: ") + from + QStringLiteral(" to ")
                          + to + QStringLiteral(": ") + reason);
        if (why && nameAtFault) {
            *why = reason;
            return false;
        }
        Prompter::instance()->showInformation(
            m_template, LabelHandler::get(QStringLiteral("g")) + QLatin1Char('\n') + reason);
        return false;
    }
    loadTemplatesList();
    selectName(trimmed);
    return true;
}

std::optional<QString> TemplatesList::getSelectedName() const
{
    QModelIndexList rows = selectionModel()->selectedIndexes();
    if (rows.isEmpty())
        return std::nullopt;
    const auto first = std::min_element(rows.cbegin(), rows.cend(),
                                        [](const QModelIndex &a, const QModelIndex &b) {
                                            return a.row() < b.row();
                                        });
    return first->data(Qt::DisplayRole).toString();
}

bool TemplatesList::selectName(const QString &name)
{
    const int row = m_model->stringList().indexOf(name);
    if (row < 0)
        return false;
    const std::optional<QString> current = getSelectedName();
    if (current && *current == name)
        return true;
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

QStringList TemplatesList::names() const
{
    return m_model->stringList();
}

void TemplatesList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    updateBackground();
    emit focusGained();
}

void TemplatesList::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    updateBackground();
    // A release that never came (a window popped up) must not hold back
    // the selection.
    m_leftButtonDown = false;
    if (m_reportOnRelease) {
        m_reportOnRelease = false;
        onSelectionChanged();
    }
}

void TemplatesList::mousePressEvent(QMouseEvent *event)
{
    // A press below the last name keeps the selection (Qt would clear it,
    // leaving the shown Template unselected).
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    m_leftButtonDown = event->button() == Qt::LeftButton;
    QListView::mousePressEvent(event);
}

void TemplatesList::mouseReleaseEvent(QMouseEvent *event)
{
    m_leftButtonDown = false;
    QListView::mouseReleaseEvent(event);
    if (m_reportOnRelease) {
        m_reportOnRelease = false;
        onSelectionChanged();
    }
}

void TemplatesList::selectShownTemplate()
{
    // The list must name the Template on view, or Delete and Rename would
    // act on another one. Nothing is loaded again.
    const std::optional<QString> shown = m_template ? m_template->getTemplateName() : std::nullopt;
    m_restoringSelection = true;
    if (!shown || !selectName(*shown))
        clearSelection();
    m_restoringSelection = false;
}

void TemplatesList::onSelectionChanged()
{
    if (m_restoringSelection)
        return;
    if (m_leftButtonDown) {
        m_reportOnRelease = true;
        return;
    }
    const std::optional<QString> name = getSelectedName();
    if (name)
        emit templateSelected(*name);
}

void TemplatesList::setModelNames(const QStringList &names)
{
    // A new list: the selection goes, and no name is reported.
    m_model->setStringList(names);
}

void TemplatesList::updateBackground()
{
    Colors::applyFocusBackground(this, hasFocus());
}
