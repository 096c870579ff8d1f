#include "Combo_Folders.h"

#include "Colors.h"
#include "CutShortClaim.h"
#include "CutShortTelling.h"
#include "FileChecker.h"
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "Loc.h"
#include "MyLogger.h"
#include "Prefs.h"
#include "PrintableText.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int PATH_ROLE = Qt::UserRole;

QString toolTipFor(const QString &path)
{
    return Combo_Folders::pathToolTip(path);
}

} // namespace

// Paints the rows of the open list: the selected one on the focus colour,
// the others on white.
class Combo_Folders::MyCellRenderer final : public QStyledItemDelegate
{
public:
    explicit MyCellRenderer(Combo_Folders *owner) : QStyledItemDelegate(owner) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem row(option);
        const bool selected = row.state.testFlag(QStyle::State_Selected);
        painter->fillRect(row.rect, selected ? Colors::getFocusColor() : QColor(Qt::white));
        row.state &= ~QStyle::State_Selected;
        row.palette.setColor(QPalette::Text, Qt::black);
        row.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, row, index);
    }
};

Combo_Folders::Combo_Folders(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new MyCellRenderer(this));
    // No arrow: a button of width 0; the list opens by a click on the field.
    // The frame: an etched line around 2 pixels (4 at the bottom).
    setStyleSheet(QStringLiteral(
        "QComboBox { border: 2px groove palette(mid); padding: 2px 2px 4px 2px; }"
        "QComboBox::drop-down { width: 0px; border: none; }"
        "QComboBox::down-arrow { image: none; width: 0px; height: 0px; }"));
    setMinimumSize(MIN_WIDTH, sizeHint().height());
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(this, &QComboBox::currentIndexChanged, this, &Combo_Folders::handleCurrentIndexChanged);
}

Combo_Folders::~Combo_Folders() = default;

QString Combo_Folders::pathToolTip(const QString &path)
{
    // Escaped, so "<" and "&" show as typed; "pre", as a tool tip otherwise
    // breaks the path at its slashes and merges runs of spaces.
    if (path.isEmpty())
        return QString();
    return QStringLiteral("<p style='white-space:pre'>") + path.toHtmlEscaped() + QStringLiteral("</p>");
}

QString Combo_Folders::normalizePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool Combo_Folders::isStorablePath(const QString &path)
{
    // The very round trip of the folders file: the writer's bytes, split
    // into lines by the reader; and of the settings file, where a chosen
    // folder goes as the current one (its reader trims values).
    return ListLoaderUTF8::linesFromBytes(ListSaverUTF8::encode({path})) == QStringList{path}
           && Prefs::isStorable(QStringLiteral("folder.templates"), path);
}

QString Combo_Folders::printablePath(const QString &path)
{
    return PrintableText::of(path);
}

bool Combo_Folders::addFolderIfRequired(const std::optional<QString> &folder)
{
    if (!folder || folder->isEmpty() || !FileChecker::isLegalExistingFolder(*folder))
        return false;
    const QString path = normalizePath(*folder);
    if (!isStorablePath(path)) {
        MyLogger::logLine(QStringLiteral("Folder not listed, its path would not read back as itself: ")
                + printablePath(path));
        return false;
    }
    if (!listContainsFolder(path)) {
        removeItemListeners();
        const int before = currentIndex();
        addItem(*getFolderString(path), path);
        setItemData(count() - 1, toolTipFor(path), Qt::ToolTipRole);
        // An empty list selects its first item by itself: undo that, so the
        // selection below is the change that reaches the listeners.
        if (currentIndex() != before)
            setCurrentIndex(before);
        restoreItemListeners();
    }
    setCurrentIndex(indexOfFolder(path));
    return true;
}

bool Combo_Folders::loadFoldersFromFileIfPossible()
{
    return loadFoldersFromFileIfPossible(Loc::getFoldersFile());
}

bool Combo_Folders::loadFoldersFromFileIfPossible(const QString &file)
{
    // A write in place of it that a kill cut short left the version before
    // it beside it: claimed before the file is read, and told, or removed
    // when the file holds it exactly.
    CutShortTelling::tell(this, CutShortTelling::Of::OtherFile, file,
                          CutShortClaim::claim(file, QString(), CutShortClaim::WhenSame::Remove).copies);
    const std::optional<QStringList> lines = loadFromList(file);
    if (!lines) {
        if (QFileInfo::exists(file))
            m_unreadableFile = normalizePath(file);
        return false;
    }
    if (m_unreadableFile == normalizePath(file))
        m_unreadableFile.clear();
    QStringList folders;
    for (const QString &line : *lines) {
        // Lines as written, not trimmed; only existing folders stay (a
        // plain file is no Templates Folder).
        if (line.isEmpty() || !QFileInfo(line).isDir())
            continue;
        const QString path = normalizePath(line);
        // Chosen, it would be stored as another folder.
        if (!isStorablePath(path)) {
            MyLogger::logLine(QStringLiteral("Folder not listed, its path would not read back as itself: ")
                    + printablePath(path));
            continue;
        }
        folders.append(path);
    }
    removeItemListeners();
    setFolders(folders);
    filterAndSortModel();
    restoreItemListeners();
    return true;
}

std::optional<QStringList> Combo_Folders::loadFromList(const std::optional<QString> &file)
{
    if (!file)
        return std::nullopt;
    ListLoaderUTF8 loader;
    return loader.load(*file);
}

void Combo_Folders::filterAndSortModel()
{
    QStringList unique;
    for (const QString &path : getComboBoxElements()) {
        if (!unique.contains(path))
            unique.append(path);
    }
    // QString's operator< compares UTF-16 code units: "A" before "a".
    std::sort(unique.begin(), unique.end());
    removeItemListeners();
    setFolders(unique);
    setCurrentIndex(unique.isEmpty() ? -1 : 0);
    restoreItemListeners();
}

void Combo_Folders::setFolders(const QStringList &paths)
{
    clear();
    for (const QString &path : paths) {
        addItem(*getFolderString(path), path);
        setItemData(count() - 1, toolTipFor(path), Qt::ToolTipRole);
    }
}

bool Combo_Folders::saveCurrentList()
{
    return saveCurrentList(Loc::getFoldersFile());
}

bool Combo_Folders::saveCurrentList(const QString &file)
{
    if (!m_unreadableFile.isEmpty() && m_unreadableFile == normalizePath(file)) {
        // Its folders never reached the list; writing would lose them.
        MyLogger::logLine(QStringLiteral("Folders file not saved, it could not be read: ") + file);
        return false;
    }
    // Such a line would read back as other folders' lines.
    QStringList lines;
    for (const QString &path : getComboBoxElements()) {
        if (isStorablePath(path))
            lines.append(path);
        else
            MyLogger::logLine(QStringLiteral("Folder not saved, its path would not read back as itself: ")
                    + printablePath(path));
    }
    ListSaverUTF8 saver(ListSaverUTF8::NewFile::OwnerOnly); // logs its failures
    return saver.save(file, lines);
}

QStringList Combo_Folders::getComboBoxElements() const
{
    QStringList paths;
    paths.reserve(count());
    for (int i = 0; i < count(); ++i)
        paths.append(itemData(i, PATH_ROLE).toString());
    return paths;
}

bool Combo_Folders::listContainsFolder(const QString &path) const
{
    return indexOfFolder(path) >= 0;
}

int Combo_Folders::indexOfFolder(const QString &path) const
{
    const QString wanted = normalizePath(path);
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, PATH_ROLE).toString() == wanted)
            return i;
    }
    return -1;
}

std::optional<QString> Combo_Folders::getFolderString(const std::optional<QString> &item)
{
    if (!item)
        return std::nullopt;
    // Shown as the window title shows names: hidden characters escaped.
    const QFileInfo info(normalizePath(*item));
    const QString name = PrintableText::of(info.fileName());
    if (name.isEmpty())
        return PrintableText::of(info.filePath()); // the root itself
    const QString parentName = PrintableText::of(QFileInfo(info.path()).fileName());
    if (parentName.isEmpty())
        return name;
    return parentName + QLatin1Char('\\') + name;
}

void Combo_Folders::removeItemListeners()
{
    ++m_listenersOff;
}

void Combo_Folders::restoreItemListeners()
{
    if (m_listenersOff > 0)
        --m_listenersOff;
}

std::optional<QString> Combo_Folders::getSelectedFolder() const
{
    const int index = currentIndex();
    if (index < 0)
        return std::nullopt;
    return itemData(index, PATH_ROLE).toString();
}

bool Combo_Folders::removeFolder(const QString &path)
{
    const int index = indexOfFolder(path);
    if (index < 0)
        return false;
    removeItemListeners();
    removeItem(index);
    restoreItemListeners();
    return true;
}

void Combo_Folders::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void Combo_Folders::handleCurrentIndexChanged(int index)
{
    const QString path = index >= 0 ? itemData(index, PATH_ROLE).toString() : QString();
    setToolTip(toolTipFor(path));
    if (m_listenersOff > 0 || index < 0)
        return;
    m_undelivered.append(path);
    if (m_delivering)
        return; // delivered by the loop below, once the running handler returns
    const QPointer<Combo_Folders> alive(this);
    m_delivering = true;
    while (!m_undelivered.isEmpty()) {
        const QString next = m_undelivered.takeFirst();
        emit folderSelected(next);
        if (!alive)
            return;
    }
    m_delivering = false;
}
