#pragma once

#include "SearchHit.h"
#include "SearchWorker.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QToolBar;
class QToolButton;
class SearchResultsModel;
class Table_SearchResults;
class Template;
class TemplatesList;
class TextField_Limited;
class ThinScrollPane;
class Worker_MultiFile;
class Worker_SingleFile;

// The search window: searches the current Template or every Template of the
// Templates Folder with the Boolean query ("a && !b"), lists each matching
// node as a row (Label, Content, Template, hidden Node) while the search
// runs, and leads from a row to its node in the Template view.
//
// How the main window uses it (it makes exactly one, at start-up, and keeps
// it for the run):
// - Construction: SearchWindow(template, templatesList, action_ChangeTemplate,
//   action_EnterPressed, mainWindow). The window is a separate top-level
//   window owned by the parent; it is not shown. action_ChangeTemplate is
//   triggered after a hit in another Template was loaded; action_EnterPressed
//   for Enter on a hit and for a double click on one. Either may be null.
//   Nothing needs connecting: the window calls the view, the list and the
//   two actions itself.
// - Search All of the main window: searchFrameRequested(box text trimmed),
//   after the main window's own checks (unsorted tree, on-top off, its
//   search box's search closed). It shows the window and, for a non-empty
//   text, searches every Template.
// - A Templates Folder switch: clearModel() (the old folder's search stops
//   and its rows go; none of them can arrive later).
// - The Template tree or the Templates list gains the focus:
//   closeWindowAndSavePrefs() when isVisible().
// - The window's own commands (also callable): doSearchCurrentAction (Search),
//   doSearchAllAction (Search All, Enter in the field), doStopEitherSearch
//   (Stop Search). Search and Search All are disabled while a search runs;
//   Enter in the field (or searchFrameRequested) then starts the new search
//   in place of the running one.
// - Selecting a hit of another Template asks the leaving check first (an
//   editor session ends, or nothing happens), then selects its name in the
//   Templates list (whose templateSelected makes the main window load it, as
//   for any selection), loads it once more in the view and jumps to the
//   node, then triggers action_ChangeTemplate.
//
// What it guarantees:
// - The query, "exactmatch" and the file or folder are taken on the GUI
//   thread when a search starts; the workers read nothing the GUI thread
//   writes. Pending Template saves are written before the files are read.
// - Every search has a generation number. A new search, Stop and clearModel
//   end the current generation: rows of an older one are dropped, never
//   shown, and its late end changes no button.
// - Each row holds its own tree (shared with the other rows of its file), so
//   a hit stays valid after any reload of the Template view.
// - Hiding the window by its close control, by Close on Click or through
//   closeWindowAndSavePrefs always writes its bounds to the settings file.
class SearchWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_WIDTH = 600;
    static constexpr int DEFAULT_HEIGHT = 400;
    static constexpr int DEFAULT_X = 0;
    static constexpr int DEFAULT_Y = 410;
    static constexpr int GAP = 5;
    static constexpr int TEXT_LIMIT = 100;
    // The setting that keeps the match-case toggle.
    static inline const QString EXACT_MATCH = QStringLiteral("exactmatch");

    SearchWindow(Template *templateView, TemplatesList *templatesList,
                 QAction *actionChangeTemplate, QAction *actionEnterPressed,
                 QWidget *parent = nullptr);
    ~SearchWindow() override;

    // ---- for the main window ----
    // Shows the window (normal state), puts a non-blank text into the search
    // field, gives the field the focus and, for a non-empty text, searches
    // every Template.
    void searchFrameRequested(const QString &text);
    // Hides the window, then savePrefsForFrame.
    void closeWindowAndSavePrefs();
    // Stops any search, removes every row; status "Nothing found".
    void clearModel();
    // Asked before a hit in another Template changes anything; false: the
    // user stays where he is.
    void setLeavingCheck(std::function<bool()> check) { m_leavingCheck = std::move(check); }

    // ---- commands ----
    void doSearchCurrentAction();
    void doSearchAllAction();
    // Each cancels the last worker of its kind; the search it ran ends at
    // once (no further row, buttons restored).
    void doStopCurrentSearchAction();
    void doStopAllSearchAction();
    // The Stop Search command: both of the above.
    void doStopEitherSearch();
    // Puts "search.x", "search.y", "search.width", "search.height" into the
    // settings and writes the settings file.
    void savePrefsForFrame();
    // Shows the node of a row of the table as displayed (a sorted view's
    // row is mapped to its row of the model first).
    void legalRowWasSelected(int viewRow);
    // Puts the whole content of a row's node on the clipboard, as showing
    // the node does (token values in, carriage returns out); the cells hold
    // only the start of a long text. Nothing else changes.
    void copyRow(int viewRow);

    // Number of hits, " hit in "/" hits in ", files, " file"/" files".
    static QString getStatusMessage(int hits, int filesSearched);
    static QStringList getColumnNames();

    // ---- state, for tests and benchmarks ----
    bool isSearching() const { return m_searching; }
    quint64 generation() const { return m_generation; }
    int hits() const { return m_hits; }
    int filesSearched() const { return m_filesSearched; }
    QString searchText() const { return m_searchText; }
    Worker_SingleFile *worker_SingleFile() const;
    Worker_MultiFile *worker_MultiFile() const;
    void setSearchLimits(const SearchWorker::Limits &limits) { m_limits = limits; }

    TextField_Limited *textField_Search() const { return m_textField_Search; }
    QLabel *label_Status() const { return m_label_Status; }
    Table_SearchResults *table_SearchResults() const { return m_table_SearchResults; }
    SearchResultsModel *tableModel() const { return m_tableModel; }
    QToolButton *button_SearchCurrent() const { return m_button_SearchCurrent; }
    QToolButton *button_SearchAll() const { return m_button_SearchAll; }
    QToolButton *button_StopSearch() const { return m_button_StopSearch; }
    QToolButton *toggle_MatchCase() const { return m_toggle_MatchCase; }
    QToolButton *toggle_CloseOnClick() const { return m_toggle_CloseOnClick; }
    QToolButton *toggle_OnTop() const { return m_toggle_OnTop; }
    QAction *action_SearchCurrent() const { return m_action_SearchCurrent; }
    QAction *action_SearchAll() const { return m_action_SearchAll; }
    QAction *action_StopEitherSearch() const { return m_action_StopEitherSearch; }
    QAction *action_MatchCase() const { return m_action_MatchCase; }
    QAction *action_CloseOnClick() const { return m_action_CloseOnClick; }
    QAction *action_OnTop() const { return m_action_OnTop; }

signals:
    // The current search ended: finished, stopped or superseded by
    // clearModel (not emitted for an older generation).
    void searchEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window, as it closes the program's dialogs.
    void keyPressEvent(QKeyEvent *event) override;

private:
    class ToolBar_SearchFrame;
    class Panel_SearchBar;
    class Panel_TopBar;

    // ---- construction (SearchWindow.cpp) ----
    void createActions();
    void createTextField();
    void setFrameSizeAndLocation();
    void setFrameIcon();
    void setInitialCloseOnClick();
    void setInitialMatchCase();
    void setInititalWantsOnTop();
    void setSearchTableActionMap();
    void addWindowListener();
    void setOnTop(bool onTop);
    // The stored bounds as the window gets them: used as stored, but never
    // larger than the screen's available area (WindowBounds). Taken apart,
    // as a rectangle of a huge stored width would overflow.
    QRect keepBoundsOnScreen(const QPoint &position, const QSize &size) const;

    // ---- searching (SearchWindowSearch.cpp) ----
    bool setUpForAnySearch();
    bool setUpForSearch();
    bool setUpForSearchAll();
    void startWorker(SearchWorker *worker);
    void setButtonsPreSearch();
    void setButtonsPostSearch();
    void process(const SearchBatch &batch);
    void done(quint64 generation);
    // Ends the current generation: nothing of it reaches the table any more.
    void endSearch();

    QPointer<Template> m_template;
    QPointer<TemplatesList> m_templatesList;
    QPointer<QAction> m_action_ChangeTemplate;
    std::function<bool()> m_leavingCheck;
    QPointer<QAction> m_action_EnterPressed;

    QAction *m_action_SearchCurrent = nullptr;
    QAction *m_action_SearchAll = nullptr;
    QAction *m_action_StopEitherSearch = nullptr;
    QAction *m_action_MatchCase = nullptr;
    QAction *m_action_CloseOnClick = nullptr;
    QAction *m_action_OnTop = nullptr;
    QToolButton *m_button_SearchCurrent = nullptr;
    QToolButton *m_button_SearchAll = nullptr;
    QToolButton *m_button_StopSearch = nullptr;
    QToolButton *m_toggle_MatchCase = nullptr;
    QToolButton *m_toggle_CloseOnClick = nullptr;
    QToolButton *m_toggle_OnTop = nullptr;
    TextField_Limited *m_textField_Search = nullptr;
    QLabel *m_label_Status = nullptr;
    QToolBar *m_toolBar_SearchFrame = nullptr;
    QWidget *m_panel_SearchBar = nullptr;
    QWidget *m_panel_TopBar = nullptr;
    SearchResultsModel *m_tableModel = nullptr;
    Table_SearchResults *m_table_SearchResults = nullptr;
    ThinScrollPane *m_scrollPane_Results = nullptr;

    // The search state of the latest search.
    std::optional<QString> m_currentFile;
    std::optional<QString> m_currentFolder;
    QString m_searchText;
    bool m_exactMatch = false;
    int m_filesSearched = 0;
    int m_hits = 0;
    bool m_searching = false;
    quint64 m_generation = 0;
    QPointer<Worker_SingleFile> m_worker_SingleFile;
    QPointer<Worker_MultiFile> m_worker_MultiFile;
    SearchWorker::Limits m_limits;
};

// The name the rest of the program's documents use for this window.
using SearchFrame = SearchWindow;
