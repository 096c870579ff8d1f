#pragma once

#include <QList>
#include <QMainWindow>
#include <QScopedValueRollback>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class Comment;
class Node_Markable;
class PasswordGenerator;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDialog;
class QGroupBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;
class SearchWindow;
using SearchFrame = SearchWindow;
class Template;
class TemplateEditor;
class TemplatesList;
class ThinScrollPane;
class TreeSearcher;

// The program's one main window and the place where everything is put
// together: it builds the Template view, the Templates list and the content
// pane, lays them out from the settings, offers every command through its
// command objects, tool bars and pop-up menus, and turns a selected node into
// content on the clipboard and, as the open modes say, into a file, folder
// or web address handed to the desktop.
//
// One class, several sources, one per concern:
//   Brindlow.cpp                 construction and layout
//   BrindlowSelection.cpp        node selection, opening, the desktop
//   BrindlowCommands.cpp         the command table (every command object)
//   BrindlowNodeCommands.cpp     guards and node commands
//   BrindlowDisplayCommands.cpp  sort, hiding, clear, collapse, expand
//   BrindlowTemplateCommands.cpp New, Delete, Edit and Refresh Template
//   BrindlowToolBars.cpp         the two tool bars
//   BrindlowMenus.cpp            the five pop-up menus
//   BrindlowOnTop.cpp            keep on top and the focus rules
//   BrindlowClosing.cpp          closing and the start-time file clean-up
//   BrindlowSearch.cpp           search box and search window
//   BrindlowEditor.cpp           the editor window
//   BrindlowFolders.cpp          Templates Folder lists
//   BrindlowSatellites.cpp       archive, rename, translations, locations,
//                                runtime version, about, password generator
//   BrindlowPrefsDialog.cpp      the settings dialog and its groups
class Brindlow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_WIDTH = 600;
    static constexpr int DEFAULT_HEIGHT = 400;
    static constexpr int DEFAULT_TEMPLATE_DIVIDER = 160;
    static constexpr int DEFAULT_COMMENT_DIVIDER = 300;
    static constexpr int HGAP = 5;
    static const QString ENTER_PRESSED;
    static const QString DELETE_PRESSED;
    // The product name, the title while no Templates Folder is set.
    static const QString PRODUCT_NAME;

    // Sets the look defaults of the whole process; builds nothing else.
    Brindlow();
    ~Brindlow() override;

    // The start-up task: plugs in the services, makes the main window and
    // initialises it. Nothing when the start-up failed; its message has been
    // shown by then and the window was never shown.
    static std::unique_ptr<Brindlow> startUp();
    // Posts the start-up task to the event loop. The window it makes goes
    // into the holder and ends the loop with status 0 when it is closed; a
    // failed start-up ends the loop with status 1 instead.
    static void postStartupTask(std::unique_ptr<Brindlow> &holder);

    // The start-up sequence, then the window is built, laid out, shown and
    // the last Template loaded. False when the start-up sequence failed.
    bool initializeBrindlow();

    // ---- construction and layout (Brindlow.cpp) ----
    void createComponents();
    TemplatesList *createTemplatesList();
    void createCommentPanel();
    void setFrameSizeAndLocation();
    void setAppIcon();
    void setWindowSize();
    void setWindowLocation();
    void setDividerLocation();
    void setInitialButtons();
    void setTemplateKeystrokes();
    QString getTemplateTitle() const;
    std::optional<QString> getParentFolder() const;

    // ---- selection, opening and the desktop (BrindlowSelection.cpp) ----
    void createTreeNodeSelectionListener();
    void createMouseClickListener();
    void handleSelectionChanged(Node_Markable *node);
    void handleDoubleClick(Node_Markable *node);
    void iconifyIfRequested();
    void enterPressed();
    bool requestShowOnDesktop(Node_Markable *node);
    bool showFileOrFolder(const QString &file);
    bool showOnlineFile(const QString &address);
    void showHelpOnWebsite();
    void showTipsPage();
    static void setClipboardText(const QString &text);
    void requestChangeTemplate();

    // ---- command objects (BrindlowCommands.cpp) ----
    // Creates every command object from the one table, in its order.
    void createActions();
    // Every command object in the table's order.
    const QList<QAction *> &commands() const { return m_commands; }
    // The command object of a field name such as "action_AddChild"; null
    // when there is none.
    QAction *command(const QString &fieldName) const;

    // ---- guards (BrindlowNodeCommands.cpp) ----
    bool legalNodeSelected() const;
    bool assureTemplateSelected();
    bool assureNodeSelected();
    bool assureNotSorting();
    bool assureNodeSelectedAndNotSorting();
    void showStandardMessage(const QString &text);
    void showCloseEditorMessage();

    // ---- node commands (BrindlowNodeCommands.cpp) ----
    void handleAddChild();
    void handleAddSibling();
    void handleAddParent();
    void handleAddNewNode();
    void handleAddLabel();
    void handleEditNodeRequest();
    void handleDeleteNodeRequest();
    void handleMoveUp();
    void handleMoveDown();
    void handleIndentNode();
    void handleUnindentNode();
    // After a node's text changed: the content pane shows it no longer.
    void clearCommentAfterEdit();

    // ---- display commands (BrindlowDisplayCommands.cpp) ----
    void handleWantsSortClicked();
    void reloadTemplateAfterParensRequest();
    void requestContentHidden();
    void requestPasswordHidden();
    void requestDeselectNodes();
    void requestClearAll();
    void requestCollapseTemplate();
    void requestClearAndCollapse();
    void requestExpandTemplate();

    // ---- Template commands (BrindlowTemplateCommands.cpp) ----
    void handleCreateNewTemplateRequest();
    // Makes the Template (an existing file is kept) and selects it; false,
    // with why for the user, when no file could be made of the name.
    bool handleLegalCreateNewTemplate(const QString &name, QString *why = nullptr);
    void handleDeleteTemplateRequest();
    QString getDeleteMessage() const;
    void handleRemovedTemplate();
    void handleEditTemplateRequest();
    void doRefreshTemplatesList();

    // ---- tool bars and pop-up menus (BrindlowToolBars.cpp, BrindlowMenus.cpp) ----
    void doShowHelpPopup();
    void doShowTemplatePopup();
    void doShowPrefsPopup();

    // ---- keep on top and focus rules (BrindlowOnTop.cpp) ----
    void setInitialWantsOnTop();
    void setTemporaryWantsOnTopComponents(bool onTop);
    void temporarilySetOnTopOff();
    void setBrindlowBackOnTop();
    void closeSearchFrameAndTemplateEditor();
    // The window's actual always-on-top state.
    bool isOnTop() const;
    bool temporaryWantsOnTop() const { return m_temporaryWantsOnTop; }

    // ---- closing (BrindlowClosing.cpp) ----
    void saveProgramPrefs();
    // Leaving the shown Template, whose last save may have failed: true to go
    // on (Template::mayLeave asks). A Yes holds until the command that asked
    // ends: each command that leaves begins with a LeaveScope, so the loads
    // and selections it makes do not ask again.
    bool mayLeaveTemplate();
    using LeaveScope = QScopedValueRollback<bool>;
    void deleteDeletedNodesFileIfRequested();
    static void deleteDeletedNodesFile();

    // ---- search box and search window (BrindlowSearch.cpp) ----
    void handleSearchCurrentRequest();
    void doSearchNextAction();
    void handleSearchAllRequest();
    void closeCurrentSearch();
    void requestSearchFocus();
    // Hides a visible search window and stores its bounds.
    void closeSearchFrameIfVisible();
    // Every key released in the box: a new search from the top of the tree.
    void doSearchPartialAction();
    // Enter in the box.
    void handleEnterPressed();
    // After a Templates Folder switch: the search window's hits go, and a
    // search still running adds none.
    void clearSearchHits();
    SearchFrame *searchFrame() const { return m_searchFrame; }

    // ---- editor window (BrindlowEditor.cpp) ----
    bool isTemplateEditorVisible() const;
    // Starts an editing session on the current Template.
    void openTemplateEditor();
    // Closes the editor; typed text is saved or dropped only as the user
    // answers. False when the session goes on.
    bool closeTemplateEditor();
    // A visible editor finishes as with Done.
    void finishTemplateEditorIfVisible();
    // Before anything changes on a switch of Template or Templates Folder,
    // a Refresh or a search hit in another Template: an open editor holding
    // typing asks whether to save or discard it, or to stay (false).
    bool requestEditorSaveOrNotIfVisible();

    // ---- Templates Folder lists (BrindlowFolders.cpp) ----
    // False when the user stayed in the current folder.
    bool userSelectedNewFolder(const QString &folder);
    void handleFolderChooserRequest();
    void handleValidFolderRequest(const QString &folder);
    void handleInvalidFolderRequest(const QString &folder);
    // Switches to the folder: waits for pending Template saves, then the
    // setting, the view, the list, the content pane, the search hits, the
    // title and the editor's question.
    void handleNewValidFolderSelected(const QString &folder);
    // Both lists select the current folder, firing nothing.
    void showCurrentFolderInLists();
    void handleRemoveFolderRequest();
    void removeFolderFromTwoCombos();
    void loadCombo_FoldersIfPossible();

    // ---- archive, rename, translations, information windows, password
    //      generator, settings dialog (BrindlowSatellites.cpp) ----
    void handleArchiveTemplateRequest();
    void handleRenameTemplateRequest();
    void createTranslationsFile();
    void deleteTranslationsFile();
    void showAboutBrindlowMessage();
    void showAboutLocationsMessage();
    void showAboutRuntimeMessage();
    void showPasswordGenerator();
    void createPasswordGeneratorIfRequired();
    // Closing, step one: a generator made in this run stores its settings
    // and goes away.
    void closePasswordGeneratorIfCreated();

    // ---- parts, for the commands and windows built on them ----
    Template *templateView() const { return m_template; }
    TemplatesList *templatesList() const { return m_templatesList; }
    Comment *comment() const { return m_comment; }
    QWidget *panelTemplatesList() const { return m_panel_TemplatesList; }
    QSplitter *splitPaneTemplate() const { return m_splitPane_Template; }
    QSplitter *splitPaneComment() const { return m_splitPane_Comment; }
    ThinScrollPane *scrollPaneComment() const { return m_scrollPane_Comment; }
    QToolBar *toolBarApp() const { return m_toolBar_App; }
    QToolBar *toolBarTemplate() const { return m_toolBar_Template; }
    QComboBox *comboFolders() const { return m_combo_Folders; }
    QComboBox *comboFolderPrefs() const { return m_combo_FolderPrefs; }
    TemplateEditor *templateEditor() const { return m_templateEditor; }
    QLineEdit *textFieldSearch() const { return m_textField_Search; }
    QDialog *dialogPrefs() const { return m_dialog_Prefs; }
    // The password generator; none until the Password command first ran.
    PasswordGenerator *passwordGenerator() const { return m_passwordGenerator; }
    QAction *actionEnterPressed() const { return m_action_EnterPressed; }
    QAction *actionChangeTemplate() const { return m_action_ChangeTemplate; }
    QCheckBox *checkboxWantsDisappear() const { return m_checkbox_WantsDisappear; }
    QCheckBox *checkboxWantsParensHidden() const { return m_checkbox_WantsParensHidden; }
    QCheckBox *checkboxWantsContentHidden() const { return m_checkbox_WantsContentHidden; }
    QCheckBox *checkboxWantsPasswordHidden() const { return m_checkbox_WantsPasswordHidden; }
    QCheckBox *checkboxWantsBrowserOnEnter() const { return m_checkbox_WantsBrowserOnEnter; }
    QCheckBox *checkboxWantsTitleLabel() const { return m_checkbox_WantsTitleLabel; }
    QCheckBox *checkboxWantsFnameLabel() const { return m_checkbox_WantsFnameLabel; }
    QCheckBox *checkboxWantsBlocks() const { return m_checkbox_WantsBlocks; }
    QRadioButton *radiobuttonWantsSingleClick() const { return m_radiobutton_WantsSingleClick; }
    QRadioButton *radiobuttonWantsDoubleClick() const { return m_radiobutton_WantsDoubleClick; }
    QRadioButton *radiobuttonWantsNoClick() const { return m_radiobutton_WantsNoClick; }

signals:
    // The window was closed; the process ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Follows the content pane's place while it is shown.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Window parts built by their own factories.
    class Panel_TemplatesList;
    class SplitPane_Template;
    class SplitPane_Comment;
    class ToolBar_App;
    class ToolBar_Template;
    class PopupMenu_Help;
    class PopupMenu_Template;
    class PopupMenu_TemplatesList;
    class PopupMenu_TemplateNode;
    class PopupMenu_Folders;
    class TextField_Search;
    class LookDefaults;
    struct CommandRow;
    class Dialog_Prefs;
    class Panel_FolderPrefs;
    class Panel_Desktop;
    class Panel_Browser;
    class Panel_Translations;

    static void setLookDefaults();
    // Hands an absolute address to the desktop's browse action; true when
    // the desktop took it.
    static bool handToDesktop(const QUrl &address);
    // Only absolute addresses with a scheme are ever handed over.
    static bool isOpenableAddress(const QUrl &address);
    static void applyDivider(QSplitter *splitPane, int location);
    // The divider above the content pane to apply at start: the stored one,
    // unless it leaves the pane no room for a line of text.
    int commentDividerToApply(int stored) const;
    // The divider above the content pane to store on closing: where it
    // stood while the pane was last shown.
    int commentDividerToStore() const;

    // Steps of initializeBrindlow.
    void createSearchFrame();
    void addTreeAndListFocusListeners();
    void createPrefsDialog();
    void createToolBars();
    void createPopupMenus();
    void createTemplateEditor();
    QComboBox *createCombo_Folders();
    QLineEdit *createTextField_Search();
    // The search box's search ends when the shown tree is replaced or its
    // nodes are added, removed or moved.
    void watchTreeForSearch();
    void startTreeSearch(const QString &text);
    void endTreeSearchOnTreeChange();

    // A settings toggle: "true" or "false" from its own control.
    static void storeToggle(const QAbstractButton *control, const QString &key);
    // The always-on-top flag of the window, shown or not, without hiding it.
    void applyStaysOnTop(bool onTop);
    // The node of that tree in the tree shown now: itself while the tree is
    // still shown, else the first node equal to it; null when there is none.
    Node_Markable *findNodeAgain(const std::shared_ptr<Node_Markable> &root,
                                 Node_Markable *node) const;

    Template *m_template = nullptr;
    TemplatesList *m_templatesList = nullptr;
    Comment *m_comment = nullptr;
    // Made by the later windows' own code; none until then.
    TemplateEditor *m_templateEditor = nullptr;
    SearchFrame *m_searchFrame = nullptr;
    // The search box's walk and the tree it walks; none while no search is
    // in progress.
    std::shared_ptr<TreeSearcher> m_treeSearcher;
    std::shared_ptr<Node_Markable> m_treeSearcherRoot;
    PasswordGenerator *m_passwordGenerator = nullptr;
    QDialog *m_dialog_Prefs = nullptr;

    QComboBox *m_combo_Folders = nullptr;
    QComboBox *m_combo_FolderPrefs = nullptr;
    QLineEdit *m_textField_Search = nullptr;
    QToolBar *m_toolBar_App = nullptr;
    QToolBar *m_toolBar_Template = nullptr;

    QWidget *m_panel_TemplatesList = nullptr;
    QSplitter *m_splitPane_Template = nullptr;
    QSplitter *m_splitPane_Comment = nullptr;
    ThinScrollPane *m_scrollPane_Comment = nullptr;
    // The divider above the content pane when the pane was last shown; a
    // hidden pane leaves the divider at the bottom edge.
    int m_commentDividerShown = DEFAULT_COMMENT_DIVIDER;

    // ---- command objects, in the table's order ----
    QList<QAction *> m_commands;
    QAction *m_action_WantsNoClick = nullptr;
    QAction *m_action_EnterPressed = nullptr;
    QAction *m_action_AddLabel = nullptr;
    QAction *m_action_EditNode = nullptr;
    QAction *m_action_DeleteNode = nullptr;
    QAction *m_action_AddParent = nullptr;
    QAction *m_action_AddChild = nullptr;
    QAction *m_action_AddNewNode = nullptr;
    QAction *m_action_AddSibling = nullptr;
    QAction *m_action_IndentNode = nullptr;
    QAction *m_action_UnindentNode = nullptr;
    QAction *m_action_MoveUp = nullptr;
    QAction *m_action_MoveDown = nullptr;
    QAction *m_action_DeselectNodes = nullptr;
    QAction *m_action_ClearAll = nullptr;
    QAction *m_action_ClearAndCollapse = nullptr;
    QAction *m_action_WantsSort = nullptr;
    QAction *m_action_ExpandTemplate = nullptr;
    QAction *m_action_CollapseTemplate = nullptr;
    QAction *m_action_SearchCurrent = nullptr;
    QAction *m_action_SearchNext = nullptr;
    QAction *m_action_Help = nullptr;
    QAction *m_action_AboutBrindlow = nullptr;
    QAction *m_action_AboutLocations = nullptr;
    QAction *m_action_AboutRuntime = nullptr;
    QAction *m_action_NewTemplate = nullptr;
    QAction *m_action_EditTemplate = nullptr;
    QAction *m_action_RenameTemplate = nullptr;
    QAction *m_action_DeleteTemplate = nullptr;
    QAction *m_action_ArchiveTemplate = nullptr;
    QAction *m_action_RefreshTemplatesList = nullptr;
    QAction *m_action_AddFolderViaSettings = nullptr;
    QAction *m_action_RemoveFolderViaSettings = nullptr;
    QAction *m_action_WantsDisappear = nullptr;
    QAction *m_action_WantsContentHidden = nullptr;
    QAction *m_action_WantsPasswordHidden = nullptr;
    QAction *m_action_WantsParensHidden = nullptr;
    QAction *m_action_WantsSingleClick = nullptr;
    QAction *m_action_WantsDoubleClick = nullptr;
    QAction *m_action_WantsTitleLabel = nullptr;
    QAction *m_action_WantsFnameLabel = nullptr;
    QAction *m_action_WantsBrowserOnEnter = nullptr;
    QAction *m_action_WantsOnTop = nullptr;
    QAction *m_action_SearchAll = nullptr;
    QAction *m_action_Tip = nullptr;
    QAction *m_action_WantsLog = nullptr;
    QAction *m_action_ShowHelpMenu = nullptr;
    QAction *m_action_ShowTemplateMenu = nullptr;
    QAction *m_action_ShowPrefsMenu = nullptr;
    QAction *m_action_ChangeTemplate = nullptr;
    QAction *m_action_Password = nullptr;
    QAction *m_action_RemoveFolder = nullptr;
    QAction *m_action_AddFolder = nullptr;
    QAction *m_action_WantsBlocks = nullptr;
    QAction *m_action_CreateTranslationsFile = nullptr;
    QAction *m_action_DeleteTranslationsFile = nullptr;

    // ---- tool-bar buttons ----
    QToolButton *m_toggle_WantsOnTop = nullptr;
    QToolButton *m_button_HelpMenu = nullptr;
    QToolButton *m_button_TemplateMenu = nullptr;
    QToolButton *m_button_PrefsMenu = nullptr;
    QToolButton *m_button_SearchAll = nullptr;
    QToolButton *m_button_SearchCurrent = nullptr;
    QToolButton *m_button_SearchNext = nullptr;
    QToolButton *m_button_Tip = nullptr;
    QToolButton *m_button_EditTemplate = nullptr;
    QToolButton *m_button_DeselectNodes = nullptr;
    QToolButton *m_button_ClearAndCollapse = nullptr;
    QToolButton *m_button_ClearAll = nullptr;
    QToolButton *m_button_CollapseTemplate = nullptr;
    QToolButton *m_button_ExpandTemplate = nullptr;
    QToolButton *m_toggle_WantsSort = nullptr;
    QToolButton *m_button_Password = nullptr;

    // ---- pop-up menus ----
    QMenu *m_popupMenu_Help = nullptr;
    QMenu *m_popupMenu_Template = nullptr;
    QMenu *m_popupMenu_TemplatesList = nullptr;
    QMenu *m_popupMenu_TemplateNode = nullptr;
    QMenu *m_popupMenu_Folders = nullptr;

    // ---- settings dialog: groups and controls ----
    QGroupBox *m_panel_FolderPrefs = nullptr;
    QGroupBox *m_panel_Desktop = nullptr;
    QGroupBox *m_panel_Browser = nullptr;
    QGroupBox *m_panel_Label = nullptr;
    QGroupBox *m_panel_Insertions = nullptr;
    QGroupBox *m_panel_Translations = nullptr;
    QToolButton *m_button_AddFolderViaSettings = nullptr;
    QToolButton *m_button_RemoveFolderViaSettings = nullptr;
    QToolButton *m_button_CreateTranslationsFile = nullptr;
    QToolButton *m_button_DeleteTranslationsFile = nullptr;
    QCheckBox *m_checkbox_WantsDisappear = nullptr;
    QCheckBox *m_checkbox_WantsParensHidden = nullptr;
    QCheckBox *m_checkbox_WantsContentHidden = nullptr;
    QCheckBox *m_checkbox_WantsPasswordHidden = nullptr;
    QCheckBox *m_checkbox_WantsBrowserOnEnter = nullptr;
    QCheckBox *m_checkbox_WantsTitleLabel = nullptr;
    QCheckBox *m_checkbox_WantsFnameLabel = nullptr;
    QCheckBox *m_checkbox_WantsBlocks = nullptr;
    QRadioButton *m_radiobutton_WantsSingleClick = nullptr;
    QRadioButton *m_radiobutton_WantsDoubleClick = nullptr;
    QRadioButton *m_radiobutton_WantsNoClick = nullptr;
    QButtonGroup *m_buttonGroup_Browser = nullptr;

    bool m_temporaryWantsOnTop = false;
    // The folder that removeFolderFromTwoCombos is taking off the lists: a
    // reload meanwhile must not put it back.
    std::optional<QString> m_folderBeingRemoved;
    // Closing runs once, however often the window is asked to close.
    bool m_closing = false;
    // The user agreed to leave the shown Template in the command running now.
    bool m_leaveAgreed = false;
};
