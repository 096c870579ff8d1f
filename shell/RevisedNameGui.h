#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
class TemplatesList;

// Asks for a Template's new name until the user gives a usable one or gives
// up: the standard text-input dialog (through the Prompter), titled "Rename
// Template", the old name in the field. A name another Template of the
// current Templates Folder has brings the dialog back with "Please enter new
// name" / the name / "already exists"; a name that is no plain file name
// (TemplateNameRule, the rule of New Template) or that the file system
// refuses (too long) brings it back with the reason and the name as typed;
// a refusal no name can mend (the folder or the file can't change) is told.
// Cancel, a blank answer or the unchanged name give nothing. The old name is
// used exactly as listed (it may begin or end with blanks); only the typed
// answer is trimmed.
class RevisedNameGui
{
public:
    explicit RevisedNameGui(QWidget *parent);

    // The new name (trimmed), or nothing.
    std::optional<QString> getRevisedName(const std::optional<QString> &oldName);
    // The field starts with initial, else with the old name.
    std::optional<QString> getRevisedNameLoop(QStringList lines, const QString &oldName,
                                              const QString &title,
                                              const std::optional<QString> &initial = std::nullopt);
    // One question: the answer trimmed; nothing on Cancel or a blank answer.
    std::optional<QString> getNameViaGui(const QStringList &lines, const QString &initial,
                                         const QString &title);

    // "Enter new Template name:".
    static QStringList getInstructions_Original();
    // "Please enter new name", the name and one space, "already exists".
    static QStringList getInstructions_NameExists(const QString &name);
    // "Can't rename Template: " and the name, why, "Enter new Template name:".
    static QStringList getInstructions_NameRefused(const QString &name, const QString &why);
    // New Template's question asked again: "Can't create Template: " and
    // the name, why, then "Enter new Template name".
    static QStringList getInstructions_NewNameRefused(const QString &name, const QString &why);
    // Why New Template can't make a Template of the name (TemplateNameRule),
    // as the question asked again says it; the empty text for a blank name,
    // which is refused without a word; nothing when the name is usable.
    static std::optional<QString> getNewNameRefusal(const QString &name);
    // The message for a rename the system refused (why) that no other name
    // would mend: "Can't rename Template: " and the old name, then the
    // Templates Folder when it fails the folder test ("Can't write to" it),
    // then the reason. Nothing when a name may mend it (too long, taken).
    static std::optional<QString> getRenameFailure(const QString &oldName, const QString &why);
    // The last answer as typed, before the trim.
    QString lastAnswer() const { return m_lastAnswer; }
    // The current Templates Folder is set and holds name + ".txt".
    static bool templateExists(const QString &name);

    // ---- the main window's command ----
    struct Request
    {
        TemplatesList *list = nullptr;   // its selected name is renamed
        QWidget *owner = nullptr;        // owner of the dialogs and messages
        // Ends an open editor session once a new name is known and before
        // the file is renamed (TemplateEditor::requestSaveOrClose); false
        // stops the command. Empty: there is no editor to end.
        std::function<bool()> endEditorSession;
    };
    // The whole Rename Template command on the GUI thread: "Select a Template
    // first" with nothing selected; the asking loop; the editor session ended;
    // then TemplatesList::renameCurrentTemplate, which waits for the save
    // queue, renames without replacing (a refused name is asked again with
    // the reason), reloads the list and selects the new name (whose
    // selection loads it).
    // True when the file was renamed.
    static bool handleRenameTemplateRequest(const Request &request);

private:
    QWidget *m_parent;
    // The last answer as typed, before the trim.
    QString m_lastAnswer;
};
