// The search window's frame: its parts, tool bar and search bar, its
// commands, and its bounds in the settings.
#include "SearchWindow.h"

#include "BrindlowIcons.h"
#include "Button_Tiny.h"
#include "Button_Toggle.h"
#include "LabelHandler.h"
#include "LiteralAmpersands.h"
#include "Prefs.h"
#include "SearchResultsModel.h"
#include "Table_SearchResults.h"
#include "Template.h"
#include "TemplatesList.h"
#include "TextField_Limited.h"
#include "ThinScrollPane.h"
#include "ToolBar_Etched.h"
#include "Trim.h"
#include "WindowBounds.h"
#include "Worker_MultiFile.h"
#include "Worker_SingleFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The four keys under which savePrefsForFrame stores the window's bounds and
// setFrameSizeAndLocation reads them back; both sides must use the same key for each value.
const QString SEARCH_X = QStringLiteral("search.x");
const QString SEARCH_Y = QStringLiteral("search.y");
const QString SEARCH_WIDTH = QStringLiteral("search.width");
const QString SEARCH_HEIGHT = QStringLiteral("search.height");

// A command object: its display text and tool tip from the text table.
QAction *makeAction(QObject *parent, const QString &textKey, const QString &tipKey)
{
    // The action is owned by parent. The label passes through LiteralAmpersands::escaped first,
    // since QAction reads a single ampersand as a mnemonic marker.
    auto *action = new QAction(LiteralAmpersands::escaped(LabelHandler::get(textKey)), parent);
    // Tool tips may be rich text; a text like "<date>" must show as typed.
    action->setToolTip(LabelHandler::get(tipKey).toHtmlEscaped());
    return action;
}

} // namespace

// Reads the window's private buttons, so the three toggles and the stop button must already exist
// when create runs; the constructor builds them just before it.
class SearchWindow::ToolBar_SearchFrame
{
public:
    // On Top, Close on Click, Match Case, a flexible gap, Stop Search.
    static QToolBar *create(SearchWindow &window)
    {
        // The tool bar is parented to the window, which owns it from here on.
        QToolBar *toolBar = ToolBar_Etched::create(&window);
        toolBar->addWidget(window.m_toggle_OnTop);
        toolBar->addWidget(window.m_toggle_CloseOnClick);
        toolBar->addWidget(window.m_toggle_MatchCase);
        // An expanding empty widget pushes Stop Search to the far end of the tool bar.
        auto *gap = new QWidget(toolBar);
        gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        toolBar->addWidget(gap);
        toolBar->addWidget(window.m_button_StopSearch);
        return toolBar;
    }
};

// Needs both search buttons, the search field and the status label already built; the constructor
// creates them before calling this.
class SearchWindow::Panel_SearchBar
{
public:
    // Search, Search All, the search field, a gap, the status, a gap.
    static QWidget *create(SearchWindow &window)
    {
        auto *panel = new QWidget(&window);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(window.m_button_SearchCurrent);
        layout->addWidget(window.m_button_SearchAll);
        // Stretch factor 1 gives the field all the width the buttons and the status label leave.
        layout->addWidget(window.m_textField_Search, 1);
        layout->addSpacing(GAP);
        layout->addWidget(window.m_label_Status);
        layout->addSpacing(GAP);
        return panel;
    }
};

// Must run after the tool bar and the search bar exist, as it only stacks those two widgets.
class SearchWindow::Panel_TopBar
{
public:
    // The tool bar above the search bar.
    static QWidget *create(SearchWindow &window)
    {
        auto *panel = new QWidget(&window);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(window.m_toolBar_SearchFrame);
        layout->addWidget(window.m_panel_SearchBar);
        return panel;
    }
};

SearchWindow::SearchWindow(Template *templateView, TemplatesList *templatesList,
                           QAction *actionChangeTemplate, QAction *actionEnterPressed,
                           QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_template(templateView),
      m_templatesList(templatesList),
      m_action_ChangeTemplate(actionChangeTemplate),
      m_action_EnterPressed(actionEnterPressed)
{
    // The buttons are built from the actions, so the actions must come first.
    createActions();
    m_button_SearchCurrent = new Button_Tiny(m_action_SearchCurrent, this);
    m_button_SearchAll = new Button_Tiny(m_action_SearchAll, this);
    m_button_StopSearch = new Button_Tiny(m_action_StopEitherSearch, this);
    // No search runs yet; setButtonsPreSearch enables Stop and setButtonsPostSearch disables it
    // again.
    m_action_StopEitherSearch->setEnabled(false);
    createTextField();
    // Starts with the same text that clearModel puts back. Plain text format keeps a label text
    // from being read as rich text.
    m_label_Status = new QLabel(LabelHandler::get(QStringLiteral("di")), this);
    m_label_Status->setTextFormat(Qt::PlainText);
    m_panel_SearchBar = Panel_SearchBar::create(*this);
    m_toggle_MatchCase = new Button_Toggle(m_action_MatchCase, this);
    m_toggle_CloseOnClick = new Button_Toggle(m_action_CloseOnClick, this);
    m_toggle_OnTop = new Button_Toggle(m_action_OnTop, this);
    m_toolBar_SearchFrame = ToolBar_SearchFrame::create(*this);
    m_panel_TopBar = Panel_TopBar::create(*this);
    m_tableModel = new SearchResultsModel(this);
    m_table_SearchResults = Table_SearchResults::create(m_tableModel);
    m_scrollPane_Results = new ThinScrollPane(m_table_SearchResults, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel_TopBar);
    // Stretch 1 makes the results area take all height the top bar leaves.
    layout->addWidget(m_scrollPane_Results, 1);

    setFrameIcon();
    addWindowListener();
    setFrameSizeAndLocation();
    WindowBounds::keepWithinScreenOnShow(this);
    setWindowTitle(LabelHandler::get(QStringLiteral("fr")));
    setInitialCloseOnClick();
    // Setting false on a freshly made checkable action changes nothing, so toggled is not emitted
    // and setOnTop does not run here.
    setInititalWantsOnTop();
    setInitialMatchCase();
    // Runs last, as it connects to the table built above.
    setSearchTableActionMap();
}

// The QPointers are null for a worker already deleted, so only live workers are cancelled.
SearchWindow::~SearchWindow()
{
    // The workers are children: their threads are cancelled as they go.
    if (m_worker_SingleFile)
        m_worker_SingleFile->cancel();
    if (m_worker_MultiFile)
        m_worker_MultiFile->cancel();
}

void SearchWindow::createActions()
{
    m_action_SearchCurrent = makeAction(this, QStringLiteral("du"), QStringLiteral("dt"));
    connect(m_action_SearchCurrent, &QAction::triggered, this, [this] { doSearchCurrentAction(); });
    m_action_SearchAll = makeAction(this, QStringLiteral("dk"), QStringLiteral("dj"));
    connect(m_action_SearchAll, &QAction::triggered, this, [this] { doSearchAllAction(); });
    m_action_StopEitherSearch = makeAction(this, QStringLiteral("dy"), QStringLiteral("dx"));
    connect(m_action_StopEitherSearch, &QAction::triggered, this, [this] { doStopEitherSearch(); });

    m_action_MatchCase = makeAction(this, QStringLiteral("ds"), QStringLiteral("dr"));
    m_action_MatchCase->setCheckable(true);
    // Each click stores the new state at once. setInitialMatchCase blocks this signal while it
    // loads the stored value.
    connect(m_action_MatchCase, &QAction::toggled, this,
            [](bool on) { Prefs::putBoolean(EXACT_MATCH, on); });
    m_action_CloseOnClick = makeAction(this, QStringLiteral("dq"), QStringLiteral("dp"));
    m_action_CloseOnClick->setCheckable(true);
    // So that a click on the row that was selected counts as a new selection.
    connect(m_action_CloseOnClick, &QAction::toggled, this,
            [this] { m_table_SearchResults->clearSelection(); });
    m_action_OnTop = makeAction(this, QStringLiteral("dh"), QStringLiteral("dg"));
    m_action_OnTop->setCheckable(true);
    connect(m_action_OnTop, &QAction::toggled, this, [this](bool on) { setOnTop(on); });
}

void SearchWindow::createTextField()
{
    m_textField_Search = new TextField_Limited(TEXT_LIMIT, this);
    // Enter runs Search All even while a search runs, because the field is never disabled.
    // clearModel in setUpForAnySearch then ends the running search first.
    connect(m_textField_Search, &QLineEdit::returnPressed, this, [this] { doSearchAllAction(); });
}

void SearchWindow::setFrameSizeAndLocation()
{
    // With nothing stored, the window opens at (0, 410) with size 600 by 400.
    const QPoint position(Prefs::getIntegerOrDefault(SEARCH_X, DEFAULT_X),
                          Prefs::getIntegerOrDefault(SEARCH_Y, DEFAULT_Y));
    const QSize size(Prefs::getIntegerOrDefault(SEARCH_WIDTH, DEFAULT_WIDTH),
                     Prefs::getIntegerOrDefault(SEARCH_HEIGHT, DEFAULT_HEIGHT));
    WindowBounds::fitContents(this);
    const QRect bounds = keepBoundsOnScreen(position, size);
    resize(bounds.size());
    move(bounds.topLeft());
}

QRect SearchWindow::keepBoundsOnScreen(const QPoint &position, const QSize &size) const
{
    return WindowBounds::fitToScreen(position, size, this);
}

void SearchWindow::setFrameIcon()
{
    const QIcon icon = BrindlowIcons::getSearchIcon();
    // A null icon leaves the platform's default window icon in place.
    if (!icon.isNull())
        setWindowIcon(icon);
}

void SearchWindow::setInitialCloseOnClick()
{
    m_action_CloseOnClick->setChecked(false);
}

void SearchWindow::setInitialMatchCase()
{
    // Only the user's click stores the choice.
    const QSignalBlocker quiet(m_action_MatchCase);
    // The blocker silences the action until the end of this scope, so the value just read is not
    // written straight back.
    m_action_MatchCase->setChecked(Prefs::getBoolean(EXACT_MATCH));
}

void SearchWindow::setInititalWantsOnTop()
{
    m_action_OnTop->setChecked(false);
}

void SearchWindow::setSearchTableActionMap()
{
    // The QPointer is null if the action was never given or has been destroyed, so Enter then does
    // nothing.
    auto enter = [this] {
        if (m_action_EnterPressed)
            m_action_EnterPressed->trigger();
    };
    connect(m_table_SearchResults, &Table_SearchResults::enterPressed, this, enter);
    // A double click acts exactly like Enter on the row.
    connect(m_table_SearchResults, &Table_SearchResults::doubleClicked, this, enter);
    connect(m_table_SearchResults, &Table_SearchResults::rowSelected, this,
            [this](int viewRow) { legalRowWasSelected(viewRow); });
    connect(m_table_SearchResults, &Table_SearchResults::copyRequested, this,
            [this](int viewRow) { copyRow(viewRow); });
}

void SearchWindow::addWindowListener()
{
    // The close control: see closeEvent.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void SearchWindow::closeEvent(QCloseEvent *event)
{
    // Accepting lets the close go ahead. The bounds are saved on every close, whether it comes
    // from the control, from Escape or from code.
    event->accept();
    closeWindowAndSavePrefs();
}

void SearchWindow::keyPressEvent(QKeyEvent *event)
{
    // Reaches here only when the focused control left Escape alone.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // close() goes through closeEvent, so the bounds are saved here too.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SearchWindow::setOnTop(bool onTop)
{
    // Changing the widget's flags on a shown window would hide it.
    if (QWindow *window = windowHandle(); window && isVisible()) {
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
        return;
    }
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void SearchWindow::closeWindowAndSavePrefs()
{
    // x(), y() and the size stay readable after hide, so saving afterwards stores the last bounds.
    hide();
    savePrefsForFrame();
}

void SearchWindow::savePrefsForFrame()
{
    Prefs::putInteger(SEARCH_WIDTH, width());
    Prefs::putInteger(SEARCH_HEIGHT, height());
    Prefs::putInteger(SEARCH_X, x());
    Prefs::putInteger(SEARCH_Y, y());
    Prefs::savePrefsMap(); // a failure is logged by the writer
}

void SearchWindow::searchFrameRequested(const QString &text)
{
    // showNormal undoes minimizing or maximizing before the window is raised.
    if (isMinimized() || isMaximized())
        showNormal();
    show();
    raise();
    activateWindow();
    if (!Trim::isBlank(text))
        m_textField_Search->setText(text);
    m_textField_Search->setFocus(Qt::OtherFocusReason);
    // An empty text only shows and focuses the window; no search starts and no rows are cleared.
    if (!text.isEmpty())
        doSearchAllAction();
}

QStringList SearchWindow::getColumnNames()
{
    return SearchResultsModel::getColumnNames();
}

Worker_SingleFile *SearchWindow::worker_SingleFile() const
{
    // Null before the first search of this kind, or once the worker has been deleted.
    return m_worker_SingleFile;
}

Worker_MultiFile *SearchWindow::worker_MultiFile() const
{
    return m_worker_MultiFile;
}
