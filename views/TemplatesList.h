#pragma once

#include <QListView>
#include <QString>
#include <QStringList>

#include <optional>

class QStringListModel;
class Template;

// The names of the Templates of the current Templates Folder (each file's
// name without ".txt"). Selecting a name emits templateSelected, which the
// main window turns into loading that Template. Also deletes and renames the
// selected Template's file, after the pending saves of the Template view.
class TemplatesList : public QListView
{
    Q_OBJECT

public:
    explicit TemplatesList(Template *templateView, QWidget *parent = nullptr);

    // The names of the files, in the given order.
    static QStringList createListModelFromFiles(const QStringList &files);
    // Deletes the selected Template's file; true when it is gone.
    bool deleteCurrentTemplate();
    // Deletes, reloads, and leaves nothing selected.
    void doDeleteTemplateAction();
    // Loads the list and selects the last Template (setting "template.name"):
    // the name equal to it, else nameForStoredName.
    void loadAndSelectTemplatesList();
    // The one name that trims to the stored one (the settings file trims
    // what it reads); nothing when none or several do, or stored is empty.
    static std::optional<QString> nameForStoredName(const QStringList &names,
                                                    const QString &stored);
    // The names of the folder's Template files; empty when there are none.
    // unlisted, when given, gets the Template files whose names are not
    // UTF-8 (FilenameFilter_Text::list).
    static QStringList loadListModel(const QString &folder, QStringList *unlisted = nullptr);
    // The folder's Template file names; nothing when it cannot be listed.
    static std::optional<QStringList> loadTemplateFileNames(const QString &folder,
                                                            QStringList *unlisted = nullptr);
    // Fills the list from the current Templates Folder; a Template file whose
    // name is not UTF-8 cannot be listed and gets one log line per listing.
    void loadTemplatesList();
    // Loads the list again, keeping the selected name.
    void reloadTemplatesList();
    // The name up to its last ".txt"; the whole name when it has none.
    static QString removeExtension(const QString &file);
    // Every command acts on the file of the name exactly as listed (a name
    // may begin or end with blanks); only a typed name is trimmed.
    // Renames the selected Template's file to the trimmed new name without
    // ever replacing a file (NoReplaceMove) and selects it. On failure the
    // reason is logged and, when why is given and the new name is at fault
    // (refused by TemplateNameRule or the file system, or taken meanwhile),
    // handed back for the caller to ask again; otherwise shown under
    // "Can't rename Template".
    bool renameCurrentTemplate(const QString &newName, QString *why = nullptr);

    // The first selected name; nothing when none is selected.
    std::optional<QString> getSelectedName() const;
    // Selects the entry equal to the name and scrolls to it; false (and
    // nothing selected) when the list has no such entry.
    bool selectName(const QString &name);
    QStringList names() const;
    // Selects the Template the view shows (nothing when it shows none or the
    // list lacks it) without reporting the selection; after a failed load.
    void selectShownTemplate();
    QStringListModel *listModel() const { return m_model; }
    Template *templateView() const { return m_template; }

signals:
    // The selection changed and its first name is this one.
    void templateSelected(const QString &name);
    // The list gained the keyboard focus.
    void focusGained();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onSelectionChanged();
    void setModelNames(const QStringList &names);
    void updateBackground();

    Template *m_template;
    QStringListModel *m_model;
    // While the mouse drags the selection along, it is reported once, when
    // the button is released.
    bool m_leftButtonDown = false;
    bool m_reportOnRelease = false;
    bool m_restoringSelection = false;
};
