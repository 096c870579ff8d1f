#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class Comment;
class Node_Markable;
class QAction;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QRadioButton;
class QSplitter;
class QToolBar;
class QWidget;
class Template;
class TemplatesList;
class ThinScrollPane;

// The program's one main window and the place where everything is put
// together: it builds the Template view, the Templates list and the content
// pane, lays them out from the settings, and turns a selected node into
// content on the clipboard and, as the open modes say, into a file, folder
// or web address handed to the desktop.
//
// initializeBrindlow() runs the whole build in a fixed order; every step has
// its own operation, so the parts that come later (commands, tool bars,
// menus, search, settings dialog, folder lists, keep-on-top and closing) go
// into their own steps.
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
    // into the holder and ends the loop when it is closed; a failed start-up
    // ends the loop with status 1 instead.
    static void postStartupTask(std::unique_ptr<Brindlow> &holder);

    // The start-up sequence, then the window is built, laid out, shown and
    // the last Template loaded. False when the start-up sequence failed.
    bool initializeBrindlow();

    // ---- construction and layout ----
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

    // ---- selection, opening and the desktop ----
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

    // ---- display commands used at start ----
    void requestContentHidden();
    void showStandardMessage(const QString &text);

    // ---- parts, for the commands and windows built on them ----
    Template *templateView() const { return m_template; }
    TemplatesList *templatesList() const { return m_templatesList; }
    Comment *comment() const { return m_comment; }
    QWidget *panelTemplatesList() const { return m_panel_TemplatesList; }
    QSplitter *splitPaneTemplate() const { return m_splitPane_Template; }
    QSplitter *splitPaneComment() const { return m_splitPane_Comment; }
    ThinScrollPane *scrollPaneComment() const { return m_scrollPane_Comment; }
    QAction *actionEnterPressed() const { return m_action_EnterPressed; }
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

private:
    // Window parts built by their own factories.
    class Panel_TemplatesList;
    class SplitPane_Template;
    class SplitPane_Comment;
    class LookDefaults;

    static void setLookDefaults();
    // Hands an absolute address to the desktop's browse action; true when
    // the desktop took it.
    static bool handToDesktop(const QUrl &address);
    // Only absolute addresses with a scheme are ever handed over.
    static bool isOpenableAddress(const QUrl &address);
    static void applyDivider(QSplitter *splitPane, int location);

    // Steps of initializeBrindlow that the later parts of the window fill.
    void createWindowListener();
    void addWindowFocusListener();
    void createActions();
    void createMenuItems();
    void createSearchFrame();
    void addTreeAndListFocusListeners();
    void createPrefsDialog();
    void createToolBars();
    void createPopupMenus();
    void deleteDeletedNodesFileIfRequested();
    void loadCombo_FoldersIfPossible();
    void requestSearchFocus();
    void setInitialWantsOnTop();

    // Builds the check boxes and radio buttons whose states the settings
    // hold; the settings dialog shows them.
    void createPrefsControls();

    Template *m_template = nullptr;
    TemplatesList *m_templatesList = nullptr;
    Comment *m_comment = nullptr;

    // Built with the folder commands and the tool bars; the layout places
    // them when they exist.
    QComboBox *m_combo_Folders = nullptr;
    QToolBar *m_toolBar_App = nullptr;
    QToolBar *m_toolBar_Template = nullptr;

    QWidget *m_panel_TemplatesList = nullptr;
    QSplitter *m_splitPane_Template = nullptr;
    QSplitter *m_splitPane_Comment = nullptr;
    ThinScrollPane *m_scrollPane_Comment = nullptr;

    QAction *m_action_EnterPressed = nullptr;
    QAction *m_action_DeleteNode = nullptr;

    // Holds the settings controls until the settings dialog takes them.
    QWidget *m_prefsControls = nullptr;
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
};
