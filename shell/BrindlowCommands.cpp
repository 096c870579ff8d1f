// The command table: every command object of the main window, in one table,
// in the order the window creates them. A row gives the command's field,
// the keys of its text and tool tip, whether it is a toggle, and what it
// does. Tool bars, menus, the settings controls and the tree's keys only
// arrange these objects; one object serves every control that offers it.

#include "Brindlow.h"

#include "LabelHandler.h"
#include "LiteralAmpersands.h"
#include "Prefs.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTextDocument>

// One row of the command table: createActions turns each row into one QAction, stores it in the
// member the row names and appends it to m_commands, so a row is the whole description of a
// command.
struct Brindlow::CommandRow
{
    // A pointer to a QAction* member of the window. createActions writes the new action through
    // it, so each row fills exactly its own field. The name column must spell this same field,
    // because command() finds actions by that name.
    QAction *Brindlow::*field;
    const char *name;       // the field's name, also the object's name
    const char *textKey;    // null: no text
    const char *toolTipKey; // null: no tool tip
    // Passed to setCheckable. Only TOGGLE rows keep a checked state of their own, which a handler
    // can read, as the on-top row does.
    bool checkable;
    // Each non-capturing lambda in the table converts to this plain function pointer.
    // createActions connects it to the action's triggered signal, giving it the window to act on.
    void (*handler)(Brindlow &); // null: the command does nothing
};

namespace {

// "&" is doubled, so "C & C" shows as it reads instead of marking a mnemonic.
QString commandText(const char *key)
{
    // The key selects the text through LabelHandler. The key is Latin-1, so only plain ASCII keys
    // such as "bq" are expected.
    return LiteralAmpersands::escaped(LabelHandler::get(QString::fromLatin1(key)));
}

// A tip such as "<date>" would be read as markup; as rich text it shows as
// typed.
QString toolTipText(const char *key)
{
    // Looked up once here; the result is either returned as it is or converted, never both.
    const QString text = LabelHandler::get(QString::fromLatin1(key));
    // Only text holding '<' or '&' is converted. Qt::convertFromPlainText escapes these characters
    // and wraps the result as rich text, so "<date>" becomes "<p>&lt;date&gt;</p>" and shows as
    // "<date>". WhiteSpaceNormal lets the tip wrap like ordinary text.
    if (text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('&')))
        return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
    // Text without those characters cannot be taken for markup, so it is used unchanged.
    return text;
}

} // namespace

// The table's lambdas capture nothing yet call this, so it must be static. It takes the control to
// read, and writes the control's checked state as a boolean under the given key.
void Brindlow::storeToggle(const QAbstractButton *control, const QString &key)
{
    // A radio button that the group deselects emits nothing here. Only the clicked control's
    // command stores its key, so "singleclick" and "doubleclick" can both stay true until
    // saveProgramPrefs rewrites both from the buttons.
    Prefs::putBoolean(key, control->isChecked());
}

// Builds every command of the window from the table, in table order. m_commands is cleared first,
// so it lists only the actions made by this call.
void Brindlow::createActions()
{
    using B = Brindlow;
    // Named values for the checkable column, so each row reads as TOGGLE or PLAIN instead of a
    // bare true or false.
    constexpr bool TOGGLE = true;
    constexpr bool PLAIN = false;

    // clang-format off
    static const CommandRow rows[] = {
        // Its radio button's group deselects the other two; nothing is stored.
        {&B::m_action_WantsNoClick, "action_WantsNoClick", "k", nullptr, PLAIN, nullptr},
        {&B::m_action_EnterPressed, "action_EnterPressed", nullptr, nullptr, PLAIN,
         [](B &w) { w.enterPressed(); }},
        {&B::m_action_AddLabel, "action_AddLabel", "bq", "bp", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleAddLabel(); }},
        {&B::m_action_EditNode, "action_EditNode", "bm", "bl", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleEditNodeRequest(); }},
        {&B::m_action_DeleteNode, "action_DeleteNode", "bk", "bj", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleDeleteNodeRequest(); }},
        {&B::m_action_AddParent, "action_AddParent", "bg", "bf", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleAddParent(); }},
        {&B::m_action_AddChild, "action_AddChild", "bc", "bb", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleAddChild(); }},
        // No node needs to be selected for a new node.
        {&B::m_action_AddNewNode, "action_AddNewNode", "be", "bd", PLAIN,
         [](B &w) { if (w.assureTemplateSelected() && w.assureNotSorting()) w.handleAddNewNode(); }},
        {&B::m_action_AddSibling, "action_AddSibling", "bi", "bh", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleAddSibling(); }},
        {&B::m_action_IndentNode, "action_IndentNode", "bo", "bn", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleIndentNode(); }},
        {&B::m_action_UnindentNode, "action_UnindentNode", "bx", "bw", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleUnindentNode(); }},
        {&B::m_action_MoveUp, "action_MoveUp", "bu", "bt", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleMoveUp(); }},
        {&B::m_action_MoveDown, "action_MoveDown", "bs", "br", PLAIN,
         [](B &w) { if (w.assureNodeSelectedAndNotSorting()) w.handleMoveDown(); }},
        {&B::m_action_DeselectNodes, "action_DeselectNodes", "gr", "gm", PLAIN,
         [](B &w) { w.requestDeselectNodes(); }},
        {&B::m_action_ClearAll, "action_ClearAll", "eo", "ep", PLAIN,
         [](B &w) { w.requestClearAll(); }},
        {&B::m_action_ClearAndCollapse, "action_ClearAndCollapse", "gp", "gq", PLAIN,
         [](B &w) { w.requestClearAndCollapse(); }},
        {&B::m_action_WantsSort, "action_WantsSort", "em", "en", TOGGLE,
         [](B &w) { w.handleWantsSortClicked(); }},
        {&B::m_action_ExpandTemplate, "action_ExpandTemplate", "ek", "el", PLAIN,
         [](B &w) { w.requestExpandTemplate(); }},
        {&B::m_action_CollapseTemplate, "action_CollapseTemplate", "eq", "er", PLAIN,
         [](B &w) { w.requestCollapseTemplate(); }},
        {&B::m_action_SearchCurrent, "action_SearchCurrent", "dc", "db", PLAIN,
         [](B &w) { w.handleSearchCurrentRequest(); }},
        {&B::m_action_SearchNext, "action_SearchNext", "df", "de", PLAIN,
         [](B &w) { w.doSearchNextAction(); }},
        {&B::m_action_Help, "action_Help", "Z", "Y", PLAIN,
         [](B &w) { w.temporarilySetOnTopOff(); w.showHelpOnWebsite(); }},
        {&B::m_action_AboutBrindlow, "action_AboutBrindlow", "f", "e", PLAIN,
         [](B &w) { w.showAboutBrindlowMessage(); }},
        {&B::m_action_AboutLocations, "action_AboutLocations", "d", "c", PLAIN,
         [](B &w) { w.showAboutLocationsMessage(); }},
        {&B::m_action_AboutRuntime, "action_AboutRuntime", "a", "b", PLAIN,
         [](B &w) { w.showAboutRuntimeMessage(); }},
        {&B::m_action_NewTemplate, "action_NewTemplate", "ba", "az", PLAIN,
         [](B &w) { w.handleCreateNewTemplateRequest(); }},
        {&B::m_action_EditTemplate, "action_EditTemplate", "E", "z", PLAIN,
         [](B &w) { w.handleEditTemplateRequest(); }},
        {&B::m_action_RenameTemplate, "action_RenameTemplate", "cy", "cx", PLAIN,
         [](B &w) { w.handleRenameTemplateRequest(); }},
        {&B::m_action_DeleteTemplate, "action_DeleteTemplate", "p", "o", PLAIN,
         [](B &w) { w.handleDeleteTemplateRequest(); }},
        {&B::m_action_ArchiveTemplate, "action_ArchiveTemplate", "dw", "fu", PLAIN,
         [](B &w) { w.handleArchiveTemplateRequest(); }},
        {&B::m_action_RefreshTemplatesList, "action_RefreshTemplatesList", "gz", "ha", PLAIN,
         [](B &w) { w.doRefreshTemplatesList(); }},
        {&B::m_action_AddFolderViaSettings, "action_AddFolderViaSettings", "S", "T", PLAIN,
         [](B &w) { w.handleFolderChooserRequest(); }},
        {&B::m_action_RemoveFolderViaSettings, "action_RemoveFolderViaSettings", "hi", "hd", PLAIN,
         [](B &w) { w.handleRemoveFolderRequest(); }},
        {&B::m_action_WantsDisappear, "action_WantsDisappear", "aa", nullptr, PLAIN,
         [](B &w) { storeToggle(w.m_checkbox_WantsDisappear, QStringLiteral("iconify")); }},
        {&B::m_action_WantsContentHidden, "action_WantsContentHidden", "hs", nullptr, PLAIN,
         [](B &w) { w.requestContentHidden(); }},
        {&B::m_action_WantsPasswordHidden, "action_WantsPasswordHidden", "ht", nullptr, PLAIN,
         [](B &w) { w.requestPasswordHidden(); }},
        {&B::m_action_WantsParensHidden, "action_WantsParensHidden", "hr", nullptr, PLAIN,
         [](B &w) {
             // The setting is stored before the reload is tried. reloadTemplateAfterParensRequest
             // may be refused by mayLeaveTemplate and then only repaints, so the stored value
             // stands either way.
             storeToggle(w.m_checkbox_WantsParensHidden, QStringLiteral("excludeparens"));
             // Both steps run on every trigger; refusal to leave the Template changes only how the
             // tree is rebuilt, not the stored setting.
             w.reloadTemplateAfterParensRequest();
         }},
        {&B::m_action_WantsSingleClick, "action_WantsSingleClick", "l", nullptr, PLAIN,
         [](B &w) { storeToggle(w.m_radiobutton_WantsSingleClick, QStringLiteral("singleclick")); }},
        {&B::m_action_WantsDoubleClick, "action_WantsDoubleClick", "i", nullptr, PLAIN,
         [](B &w) { storeToggle(w.m_radiobutton_WantsDoubleClick, QStringLiteral("doubleclick")); }},
        {&B::m_action_WantsTitleLabel, "action_WantsTitleLabel", "eg", nullptr, PLAIN,
         [](B &w) { storeToggle(w.m_checkbox_WantsTitleLabel, QStringLiteral("wantstitle")); }},
        {&B::m_action_WantsFnameLabel, "action_WantsFnameLabel", "fh", nullptr, PLAIN,
         [](B &w) { storeToggle(w.m_checkbox_WantsFnameLabel, QStringLiteral("wantsfname")); }},
        {&B::m_action_WantsBrowserOnEnter, "action_WantsBrowserOnEnter", "j", nullptr, PLAIN,
         [](B &w) { storeToggle(w.m_checkbox_WantsBrowserOnEnter, QStringLiteral("wantsenter")); }},
        // The toggle is the command's own control: its state is the command's.
        {&B::m_action_WantsOnTop, "action_WantsOnTop", "ah", "ag", TOGGLE,
         [](B &w) {
             // QAction toggles a checkable action before it emits triggered, so this already reads
             // the new state, not the old one.
             const bool onTop = w.m_action_WantsOnTop->isChecked();
             // Stored at once, independently of saveProgramPrefs, which does not write this key.
             Prefs::putBoolean(QStringLiteral("brindlowontop"), onTop);
             // The components are updated before the flag is set. Code reading
             // m_temporaryWantsOnTop afterwards therefore sees the same state the components now
             // show.
             w.setTemporaryWantsOnTopComponents(onTop);
             w.m_temporaryWantsOnTop = onTop;
         }},
        {&B::m_action_SearchAll, "action_SearchAll", "dk", "dj", PLAIN,
         [](B &w) { w.handleSearchAllRequest(); }},
        {&B::m_action_Tip, "action_Tip", "eb", "ea", PLAIN,
         [](B &w) { w.showTipsPage(); }},
        // Kept like the others, but no control offers it.
        {&B::m_action_WantsLog, "action_WantsLog", "ec", nullptr, PLAIN, nullptr},
        {&B::m_action_ShowHelpMenu, "action_ShowHelpMenu", "ao", "an", PLAIN,
         [](B &w) { w.doShowHelpPopup(); }},
        {&B::m_action_ShowTemplateMenu, "action_ShowTemplateMenu", "as", "ar", PLAIN,
         [](B &w) { w.doShowTemplatePopup(); }},
        {&B::m_action_ShowPrefsMenu, "action_ShowPrefsMenu", "aq", "ap", PLAIN,
         [](B &w) { w.doShowPrefsPopup(); }},
        {&B::m_action_ChangeTemplate, "action_ChangeTemplate", nullptr, nullptr, PLAIN,
         [](B &w) { w.requestEditorSaveOrNotIfVisible(); }},
        {&B::m_action_Password, "action_Password", "M", "L", PLAIN,
         [](B &w) { w.temporarilySetOnTopOff(); w.showPasswordGenerator(); }},
        {&B::m_action_RemoveFolder, "action_RemoveFolder", "gh", "hd", PLAIN,
         [](B &w) { w.handleRemoveFolderRequest(); }},
        {&B::m_action_AddFolder, "action_AddFolder", "gi", "hc", PLAIN,
         [](B &w) { w.handleFolderChooserRequest(); }},
        {&B::m_action_WantsBlocks, "action_WantsBlocks", "ft", nullptr, PLAIN,
         [](B &w) { storeToggle(w.m_checkbox_WantsBlocks, QStringLiteral("asblock")); }},
        {&B::m_action_CreateTranslationsFile, "action_CreateTranslationsFile", "hn", "ho", PLAIN,
         [](B &w) { w.createTranslationsFile(); }},
        {&B::m_action_DeleteTranslationsFile, "action_DeleteTranslationsFile", "hp", "hq", PLAIN,
         [](B &w) { w.deleteTranslationsFile(); }},
    };
    // clang-format on

    m_commands.clear();
    // The loop follows the table, so m_commands and the order of creation match the rows.
    for (const CommandRow &row : rows) {
        // Parented to the window, so Qt deletes every action along with it.
        auto *action = new QAction(this);
        // The same string that command() compares, which makes each action findable by its field's
        // name.
        action->setObjectName(QString::fromLatin1(row.name));
        // Rows with a null text key, such as EnterPressed and ChangeTemplate, get no text; only
        // their handlers matter.
        if (row.textKey) {
            action->setText(commandText(row.textKey));
            // Set, not derived: the derived form drops the doubled "&".
            action->setIconText(action->text());
        }
        // A null key leaves the tool tip unset, as for the settings toggles.
        if (row.toolTipKey)
            action->setToolTip(toolTipText(row.toolTipKey));
        // Set for every row, so PLAIN rows are explicitly not checkable.
        action->setCheckable(row.checkable);
        // A null handler, as for WantsNoClick and WantsLog, leaves the action with no connection,
        // so triggering it does nothing.
        if (row.handler) {
            // The function pointer is copied out of the row so the lambda captures only this and
            // the pointer.
            const auto handler = row.handler;
            // With the window as context object, the connection ends when the window is destroyed.
            // Every menu, tool bar or key that offers the action reaches this one handler.
            connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
        }
        // Fills the member named by the row. Creating the actions again would overwrite it with
        // the new action.
        this->*row.field = action;
        // Collected for command(), which looks actions up by name.
        m_commands.append(action);
    }
}

// A linear search over m_commands by object name, so its cost grows with the table size. The first
// action with that name is returned.
QAction *Brindlow::command(const QString &fieldName) const
{
    for (QAction *action : m_commands) {
        if (action->objectName() == fieldName)
            return action;
    }
    // Reached when no action carries the name, for example a misspelt field name. Callers must
    // handle the null result.
    return nullptr;
}
