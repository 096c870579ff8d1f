#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <optional>

// The Templates Folder list: a drop-down without an arrow (it opens by a
// click on the field) whose items are folder paths. A row shows
// "Parent\Name"; the item's stored value and tool tip are its full path.
//
// What it guarantees:
// - Every path is compared and stored after one normalisation, the clean
//   absolute path (normalizePath), so "/a/T/" and "/a/T" are one folder.
// - Loading the folders file keeps only lines naming existing folders,
//   drops repeats, sorts by UTF-16 code unit and fires no folderSelected.
// - addFolderIfRequired takes only a folder that passes the folder test,
//   appends it unsorted when new, and selects it: exactly one folderSelected
//   when the selection changed, none when it was already selected.
// - folderSelected is never delivered inside itself: a selection made by a
//   handler of folderSelected (reloading the list, adding the current
//   folder) is delivered after that handler returns.
// - Saving writes one path per line through QSaveFile; a folders file that
//   exists but could not be read is never overwritten by the list.
// - A path that would not read back as itself from one line of the folders
//   file (a line break in a folder's name: it would add other folders' lines
//   to the file) or from the settings file (blanks at its ends, which that
//   reader trims: another folder) is never listed nor written.
//
// The main window must: make two lists (its own and the settings
// dialog's); connect folderSelected(path) of both to its userSelectedNewFolder
// (then set the list's tool tip and hide the settings dialog, as it does);
// at start and on every reload call loadFoldersFromFileIfPossible() then
// addFolderIfRequired(current Templates Folder) on each list; after the user
// adds a valid folder, addFolderIfRequired on both and saveCurrentList() on
// its own list; to remove the selected folder, removeFolder(path) on both
// (fires nothing), saveCurrentList(), then select the neighbour with
// setCurrentIndex (which fires folderSelected like a user's choice).
class Combo_Folders : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int MIN_WIDTH = 80;

    explicit Combo_Folders(QWidget *parent = nullptr);
    ~Combo_Folders() override;

    // A path as a tool tip: shown as typed, on one line.
    static QString pathToolTip(const QString &path);
    // The one normalisation: the clean absolute path.
    static QString normalizePath(const QString &path);
    // Whether the path, written as one line of the folders file and as the
    // current folder in the settings file, reads back as itself: no CR, no
    // LF, no blank at either end, nothing that UTF-8 cannot carry.
    static bool isStorablePath(const QString &path);
    // The path for a message or a log line, on one line: each control
    // character (line breaks among them), stray surrogate and blank at either
    // end as a backslash, "u" and four hex digits (PrintableText).
    static QString printablePath(const QString &path);

    // Adds the folder when it passes the folder test and selects it; false,
    // with nothing changed and no message, when it fails or is none. A path
    // that is not storable is refused too (logged).
    bool addFolderIfRequired(const std::optional<QString> &folder);
    // Replaces the items by the folders file's usable lines (Folders.txt in
    // the data folder unless a file is given); false, items unchanged, when
    // the file cannot be read. A version that a write in place of the file
    // cut short left beside it is claimed first and told (CutShortClaim).
    bool loadFoldersFromFileIfPossible();
    bool loadFoldersFromFileIfPossible(const QString &file);
    // The file's lines; nothing (logged) when there is no file or it cannot
    // be read.
    static std::optional<QStringList> loadFromList(const std::optional<QString> &file);
    // Drops repeated items, sorts them and selects the first; fires nothing.
    void filterAndSortModel();
    // Writes every item, one per line, in list order; false (logged) when
    // the write failed or was refused. An item that is not storable is
    // left out (logged).
    bool saveCurrentList();
    bool saveCurrentList(const QString &file);
    QStringList getComboBoxElements() const;
    bool listContainsFolder(const QString &path) const;
    // "Parent\Name", or the name alone when the parent has no name.
    static std::optional<QString> getFolderString(const std::optional<QString> &item);
    // While taken off (calls nest), selection changes fire nothing.
    void removeItemListeners();
    void restoreItemListeners();

    // The selected folder's path; nothing when no item is selected.
    std::optional<QString> getSelectedFolder() const;
    // Removes the folder's item without firing folderSelected; false when it
    // is not listed. Never touches the disk.
    bool removeFolder(const QString &path);

signals:
    // The selection changed to this folder while the listeners were on.
    void folderSelected(const QString &path);

protected:
    // The wheel chooses nothing (QComboBox would switch folders at every
    // notch); it goes on to the parent.
    void wheelEvent(QWheelEvent *event) override;

private:
    class MyCellRenderer;

    void setFolders(const QStringList &paths);
    int indexOfFolder(const QString &path) const;
    void handleCurrentIndexChanged(int index);

    int m_listenersOff = 0;
    bool m_delivering = false;
    QStringList m_undelivered;
    // A folders file that exists but could not be read: never overwritten.
    QString m_unreadableFile;
};
