#pragma once

#include "TemplateEditorBackup.h"

#include <QByteArray>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include <sys/types.h>

class Node_Markable;
class Panel_EditorSearch;
class QAction;
class QCheckBox;
class QCloseEvent;
class QDialog;
class QGroupBox;
class QToolBar;
class QToolButton;
class Template;
class TextArea_Editor;
class TextField_Limited;
class TextSearcher;

// The Template editor: a top-level window in which the user edits one
// Template file as indented text. A session runs from requestEditTemplate
// until Done, Cancel or Close.
//
// What a session guarantees:
// - Opening reads the Template file once: the session keeps those bytes
//   and its text comes from them. A file whose bytes are not all UTF-8
//   opens no session ("Can't load"): its text could not be saved unchanged.
// - The same bytes go into a backup in the data folder, "~" + the file name
//   (TemplateEditorBackup): the copy the user has after a crash. The session
//   locks it while it lasts; one held by another live session, or left by a
//   dead one with other bytes, is never written, used or deleted: the
//   session takes "~Name (2).txt" and so on instead. A backup that cannot be
//   written is logged; the session goes on without one.
// - Every write follows symbolic links as the system does (LinkResolver),
//   and a Template its user may not write is a failed save, never replaced.
// - Every write of the Template file goes through TemplateSaveQueue (Done,
//   Normalize, Cancel's restore), so a tree save still pending can never
//   land after them, and each makes the queue's check: a version another
//   program wrote meanwhile is kept as a copy and the user told.
// - Done writes the text first and removes the backup only once the file is
//   written. A failed write keeps the window, the text and the backup and
//   shows "Can't save" with the path.
// - Every way a session ends (Done, Cancel, the close control, the focus
//   rule, Archive, Rename, a switch of Template or folder, closing the
//   program) asks isUntouched() alone. An untouched session writes nothing,
//   however it ends: the file keeps its bytes, line ends and tabs included.
//   A touched one is saved (Done) or asked about; one whose file's last
//   save failed is never ended as untouched: Done saves again, Cancel asks
//   as leaving the Template does.
// - Cancel (and No to the save question) drops only the editor's own
//   typing and its own writes (Normalize): what it writes back is what the
//   file held before the editor's first write, from the session's own copy
//   (never from a file another instance could have replaced); a change the
//   tree made and saved while the editor followed it stays. Then it removes
//   its backup, which keeps the session's start. The save question ends an
//   untouched session without restoring: the file already holds what the
//   editor shows.
// - Every question that could end a session holding typing (a switch of
//   Template or folder, Refresh, a removal, closing, Cancel after a failed
//   save) is the one asked by askToEnd, before anything changes, with Yes,
//   No and Cancel; Cancel (Escape, the box's close control) keeps it all.
// - The session stays on the file it was opened on, whatever the Template
//   view shows later; text from another Template never goes into it.
//
// What the main window must call (nothing else is needed):
// - construct once with the Template view and itself as parent (the editor
//   stays a top-level window): new TemplateEditor(templateView, this);
// - Edit Template: requestEditTemplate() (after its own guards);
// - before it switches Template or Templates Folder or refreshes the
//   Templates: requestSaveOrNot(), and stop when it says false;
// - when the tree or the Templates list gains the focus: requestDone() when
//   isVisible();
// - before it archives or renames the current Template: requestSaveOrClose(),
//   and stop when it says false;
// - when it removes or archives a Template: requestClose(), which asks
//   about typed text as every other way of closing does;
// - the sort toggle: refuse it while isVisible();
// - on closing itself: requestSaveOrClose() when a session is open and not
//   isUntouched(), and stay open when it says false; an untouched session is
//   left alone (neither saved nor closed, its backup stays).
// The editor and the Template view are two editors of one file. While the
// editor holds typing of its own on the view's file, the view refuses every
// change of its tree (Template::setTreeChangeGuard); an untouched editor
// follows every save and load of that tree (Template::treeWritten,
// templateLoaded), whichever command made it. Nothing to call for that.
// Connect nothing: the editor needs no signal of the main window. It emits
// sessionEnded() after Done, Cancel or Close, for whoever wants to know.
// Keep-on-top of the main window is the main window's business: it calls its
// own temporarilySetOnTopOff before requestEditTemplate.
class TemplateEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_WIDTH = 600;
    static constexpr int DEFAULT_HEIGHT = 400;
    static constexpr int DEFAULT_X = 0;
    static constexpr int DEFAULT_Y = 400;
    static constexpr int SEARCH_LIMIT = 100;

    // Builds the window; it is not shown.
    explicit TemplateEditor(Template *templateView, QWidget *parent = nullptr);
    ~TemplateEditor() override;

    // ---- used by the main window ----
    // Begins a session on the view's current Template file and shows the
    // window. While a session on the same file is open it only brings the
    // window to the front; a session on another file is ended first through
    // the save question.
    void requestEditTemplate();
    // Ends the session by saving; false (window, text and backup kept) when
    // the file could not be written.
    bool requestDone();
    // Ends the session dropping the editor's own typing and writes; false
    // (session kept) when the Template file could not be written or, after
    // a failed save, the user chose to stay. An untouched session writes
    // nothing: the file keeps whatever it holds, also bytes another program
    // wrote meanwhile.
    bool requestCancel();
    // The one way to close the editor without Done or Cancel (a Template
    // deleted, archived or renamed, closing the program, ...): an untouched
    // session closes, writing nothing (its backup stays). Typed text is
    // neither written nor dropped unasked: the save question with Yes, No
    // and Cancel; Yes is Done, No closes (the text is dropped, the file and
    // the backup stay as they are), Cancel keeps the session. True when no
    // session is left.
    bool requestClose();
    bool requestSaveOrClose() { return requestClose(); }
    bool requestSaveOrNotIfVisible();
    // Rewrites the text from the tree while the window shows a session on the
    // tree's file and the text is untouched; typing of its own is never
    // replaced.
    void updateEditorIfVisible(const Node_Markable *root);
    // The session on the view's file holds typing of its own (or a
    // normalised text not yet written): the tree must not change.
    bool holdsTypingOnShownFile() const;

    // ---- the session ----
    // Starts the session on the file (nothing: an empty editor). False when
    // the file exists but cannot be read; then no session is open.
    bool loadFile(const std::optional<QString> &file);
    // Writes the text (tabs as spaces, no extra line after a final line
    // break) to the file through the save queue and waits; true when written.
    bool saveFile(const QString &file);
    bool saveCurrentFile();
    // The backup's usual name; a session may hold another (getScratchFile()).
    static QString getScratchFile(const QString &templateFile);
    // Writes the session's bytes as its backup; false (logged) when none
    // could be written.
    bool saveScratchFile();
    // Writes what Cancel puts back into the Template file.
    bool restoreFromScratchFile();
    bool deleteScratchFile();
    // Before a switch: Yes is Done, No is Cancel, Cancel (or the box closed)
    // keeps the session and gives false. Untouched: the session ends without
    // a question and without restoring. True when no session is left.
    bool requestSaveOrNot();
    QString getSaveMessage() const;
    // Saves, then rewrites the text by the Template rules; the backup stays.
    bool requestNormalize();
    // Marks the line of the view's selected node; false when none matched.
    bool jumpToLineForSelectedNode();
    // Selects the line of the node with that preorder number (root 0).
    bool getAndMarkNodeForLine(int nodeNumber);
    static int getBackspaces(const QString &text);
    static bool isNewline(QChar c);
    void setCurrentTitle(const std::optional<QString> &file);
    void clearEditorData();
    // With no session open, Done and Cancel only hide the window: true then.
    bool closedWithoutSession();
    void setTextAreaFocus();
    void getFocus();
    void setSearchTextFieldToSelectedNode(const Node_Markable *node);
    void setWindowSize();
    void setWindowLocation();
    void saveFramePrefs();

    // ---- the commands of the tool bar ----
    void toggleLineWrap();
    void toggleAlwaysOnTop();
    void doUndoAction();
    void doRedoAction();
    void requestIndent();
    void requestUnindent();
    // Pastes the clipboard into the text field or area of this window that
    // has or last had the focus (the text area by the editor's paste rules).
    void requestPaste();
    void showPrefsDialog();
    void setInitialWrapText();
    void setInitialAddBrackets();
    void setInitialAddPageTitle();

    // ---- accessors ----
    // The text as Done would save it, before tabs become spaces.
    QString getText() const;
    TextArea_Editor *getTextArea() const { return m_textArea_Editor; }
    bool hasText() const;
    static bool isEmpty(const std::optional<QString> &text);
    bool isSettingsDialogVisible() const;
    std::optional<QString> getCurrentFile() const { return m_currentFile; }
    std::optional<QString> getScratchFile() const { return m_scratchFile; }
    // A session is open: from a successful start until Done, Cancel or Close.
    bool isSessionOpen() const { return m_sessionOpen; }
    // The one answer for every way a session ends. Untouched: the text is
    // the one the editor holds for the file (as opened, as last written, or
    // as refreshed from the tree), compared as text, so a letter typed and
    // taken back changes nothing; no normalised text waits to be written;
    // and no save of the file is failing. Waits for the queued saves.
    // True without a session.
    bool isUntouched() const;

    // The parts, for tests and the screenshots.
    QToolBar *toolBar() const { return m_toolBar_Editor; }
    Panel_EditorSearch *searchPanel() const { return m_panel_EditorSearch; }
    TextField_Limited *searchField() const { return m_textField_EditorSearch; }
    QDialog *prefsDialog() const { return m_dialog_EditorPrefs; }
    QCheckBox *checkboxAddBrackets() const { return m_checkbox_AddBrackets; }
    QCheckBox *checkboxAddPageTitle() const { return m_checkbox_AddPageTitle; }
    QToolButton *toggleAlwaysOnTopButton() const { return m_toggle_AlwaysOnTop; }
    QToolButton *toggleWrapTextButton() const { return m_toggle_WrapText; }
    QToolButton *buttonPaste() const { return m_button_Paste; }
    QToolButton *buttonNormalize() const { return m_button_Normalize; }
    QToolButton *buttonUndo() const { return m_button_EditUndo; }
    QToolButton *buttonRedo() const { return m_button_EditRedo; }
    QToolButton *buttonIndent() const { return m_button_Indent; }
    QToolButton *buttonUnindent() const { return m_button_Unindent; }
    QToolButton *buttonCancel() const { return m_button_EditCancel; }
    QToolButton *buttonShowPrefs() const { return m_button_ShowPrefs; }
    QAction *actionDone() const { return m_action_EditDone; }

signals:
    // Done, Cancel or Close ended the session.
    void sessionEnded();

protected:
    // The close control ends the session with Done; it stays open when the
    // save failed.
    void closeEvent(QCloseEvent *event) override;

private:
    // The factories of the window's parts, each with one create.
    class ToolBar_Editor
    {
    public:
        static QToolBar *create(TemplateEditor &editor);
    };
    class Panel_Insert
    {
    public:
        static QGroupBox *create(TemplateEditor &editor);
    };
    class Dialog_EditorPrefs
    {
    public:
        static QDialog *create(TemplateEditor &editor);
    };

    void createActions();
    void buildLayout();
    void trackTextFocus(QWidget *now);

    // The restored bounds with their size kept within the screen's
    // available area (WindowBounds); the position stays as stored.
    QRect boundsOnScreen(const QRect &bounds) const;

    // Ends the session without touching the file (any restore is done):
    // backup gone, window hidden, view reloaded.
    void endSessionUnchanged();
    // Cancel's restore, the backup removed, the window hidden, the view
    // reloaded; asks nothing.
    bool cancelSession();
    enum class EndAnswer { Save, Drop, Stay };
    // The one question before a session holding typing ends: "Save changed
    // Template?" with Yes, No and Cancel over the editor, after the reason
    // its save failed when one did (withFailure).
    EndAnswer askToEnd(bool withFailure);
    // "Can't save: " and the path, the reason on a line of its own.
    static QString cantSaveText(const QString &path);
    // Hides the window and saves its bounds; the session is over, nothing is
    // written and the backup stays. Only once the text was saved, is
    // untouched, or the user let it go.
    void closeWindowAndSavePrefs();
    void dropSession();
    // The text differs from the one the file holds as far as the session
    // knows, or a normalised text waits to be written.
    bool textIsOwn() const;
    void showWindow();
    // The text as the file will hold it: paragraph breaks as "\n", line
    // separators (U+2028) kept inside their line.
    QString documentText() const;
    // Lines of the text as the save writes them.
    QStringList linesToSave() const;
    // The Template lines of a tree parsed from the lines (blank lines gone,
    // indentation made consistent).
    static QStringList normalizedLines(const QString &fileName, const QStringList &lines);
    bool viewShowsCurrentFile() const;
    void showCantSave(const QString &path);
    static QString actionText(const QString &key);

    QPointer<Template> m_template;
    std::optional<QString> m_currentFile;
    std::optional<QString> m_scratchFile;
    // What the editor holds for its file, moved only by hold(), so the text
    // it agrees with and what Cancel puts back never part.
    struct Held
    {
        // The text the file holds as far as the session knows: as opened,
        // as Normalize wrote it, or as the tree's save or load gave it.
        QString text;
        // Normalize showed the text's normalised form; the file holds it as
        // typed until Done writes it.
        bool normalizedNotSaved = false;
        // What Cancel writes back, with the mode for a file that is gone:
        // the bytes the session read; none once the editor followed the
        // tree (the file holds nothing of the editor's own) until Normalize
        // writes, which keeps the bytes the file held before it; none too
        // when the file was missing at the start.
        std::optional<QByteArray> restore;
        mode_t mode = 0600;
    };
    void hold(Held held);
    Held m_held;
    TemplateEditorBackup m_backup;
    bool m_sessionOpen = false;
    // Cancel could not write the session's bytes back: the file's failing
    // save is its own, so the next Cancel tries again without asking.
    bool m_restoreFailed = false;
    // Set while a session step runs: a step asked for meanwhile (a focus
    // change while a question is open) does nothing.
    bool m_busy = false;

    TextArea_Editor *m_textArea_Editor = nullptr;
    TextSearcher *m_textSearcher = nullptr;
    TextField_Limited *m_textField_EditorSearch = nullptr;
    Panel_EditorSearch *m_panel_EditorSearch = nullptr;
    QToolBar *m_toolBar_Editor = nullptr;
    QGroupBox *m_panel_Insert = nullptr;
    QDialog *m_dialog_EditorPrefs = nullptr;
    QPointer<QWidget> m_lastTextFocus;
    QMetaObject::Connection m_focusTracker;

    QAction *m_action_WrapText = nullptr;
    QAction *m_action_EditUndo = nullptr;
    QAction *m_action_EditRedo = nullptr;
    QAction *m_action_Indent = nullptr;
    QAction *m_action_Unindent = nullptr;
    QAction *m_action_EditCancel = nullptr;
    QAction *m_action_EditDone = nullptr;
    QAction *m_action_AlwaysOnTop = nullptr;
    QAction *m_action_Normalize = nullptr;
    QAction *m_action_ShowPrefs = nullptr;
    QAction *m_action_AddBrackets = nullptr;
    QAction *m_action_AddPageTitle = nullptr;
    QAction *m_action_Paste = nullptr;

    QToolButton *m_toggle_AlwaysOnTop = nullptr;
    QToolButton *m_toggle_WrapText = nullptr;
    QToolButton *m_button_Paste = nullptr;
    QToolButton *m_button_Normalize = nullptr;
    QToolButton *m_button_EditUndo = nullptr;
    QToolButton *m_button_EditRedo = nullptr;
    QToolButton *m_button_Indent = nullptr;
    QToolButton *m_button_Unindent = nullptr;
    QToolButton *m_button_EditCancel = nullptr;
    QToolButton *m_button_ShowPrefs = nullptr;
    QCheckBox *m_checkbox_AddBrackets = nullptr;
    QCheckBox *m_checkbox_AddPageTitle = nullptr;
};
