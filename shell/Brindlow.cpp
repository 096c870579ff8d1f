#include "Brindlow.h"

#include "BrindlowIcons.h"
#include "Comment.h"
#include "Colors.h"
#include "Loc.h"
#include "ModelServices.h"
#include "MyLogger.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Start.h"
#include "Template.h"
#include "TemplatesList.h"
#include "ThinScrollPane.h"
#include "WindowBounds.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeySequence>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QSplitter>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

const QString Brindlow::ENTER_PRESSED = QStringLiteral("action_EnterPressed");
const QString Brindlow::DELETE_PRESSED = QStringLiteral("action_DeletePressed");
const QString Brindlow::PRODUCT_NAME = QStringLiteral("Brindlow");

namespace {

constexpr int DIVIDER_SIZE = 5;
constexpr int INITIAL_TEMPLATE_DIVIDER = 140;
constexpr int TOOL_TIP_DELAY = 500;

// A panel whose parts stand one above the other, edge to edge.
QVBoxLayout *columnLayout(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// ---------------------------------------------------------------------------
// Look defaults of the whole process: a shorter tool-tip delay and pressed
// toggle buttons in the highlight yellow.

class Brindlow::LookDefaults final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return TOOL_TIP_DELAY;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const bool buttonPanel = element == PE_PanelButtonTool || element == PE_PanelButtonCommand
                                 || element == PE_PanelButtonBevel;
        if (buttonPanel && option && (option->state & State_On))
            painter->fillRect(option->rect.adjusted(1, 1, -1, -1), Colors::getYellowColor());
    }
};

// ---------------------------------------------------------------------------
// Factories of the window parts.

class Brindlow::Panel_TemplatesList
{
public:
    // The Templates Folder list along the top, the Templates list in a thin
    // scroll pane filling the rest.
    static QWidget *create(Brindlow &brindlow)
    {
        auto *panel = new QWidget;
        panel->setObjectName(QStringLiteral("panel_TemplatesList"));
        QVBoxLayout *layout = columnLayout(panel);
        layout->addWidget(brindlow.m_combo_Folders);
        layout->addWidget(new ThinScrollPane(brindlow.m_templatesList), 1);
        return panel;
    }
};

class Brindlow::SplitPane_Template
{
public:
    // Side by side: the Templates list panel, and the Template view's scroll
    // pane under the Template tool bar.
    static QSplitter *create(Brindlow &brindlow)
    {
        auto *left = new QWidget;
        columnLayout(left)->addWidget(brindlow.m_panel_TemplatesList);

        auto *right = new QWidget;
        right->setObjectName(QStringLiteral("panel_Template"));
        QVBoxLayout *rightLayout = columnLayout(right);
        rightLayout->addWidget(brindlow.m_toolBar_Template);
        rightLayout->addWidget(brindlow.m_template->getScrollPane(), 1);

        auto *splitPane = new QSplitter(Qt::Horizontal);
        splitPane->setObjectName(QStringLiteral("splitPane_Template"));
        splitPane->addWidget(left);
        splitPane->addWidget(right);
        splitPane->setHandleWidth(DIVIDER_SIZE);
        // The Templates list keeps its width when the window changes size.
        splitPane->setStretchFactor(0, 0);
        splitPane->setStretchFactor(1, 1);
        applyDivider(splitPane, INITIAL_TEMPLATE_DIVIDER);
        return splitPane;
    }
};

class Brindlow::SplitPane_Comment
{
public:
    // One above the other: the Template split pane, then the content pane,
    // which keeps its height when the window grows or shrinks.
    static QSplitter *create(Brindlow &brindlow)
    {
        auto *splitPane = new QSplitter(Qt::Vertical);
        splitPane->setObjectName(QStringLiteral("splitPane_Comment"));
        splitPane->addWidget(brindlow.m_splitPane_Template);
        splitPane->addWidget(brindlow.m_scrollPane_Comment);
        splitPane->setHandleWidth(DIVIDER_SIZE);
        splitPane->setStretchFactor(0, 1);
        splitPane->setStretchFactor(1, 0);
        return splitPane;
    }
};

// ---------------------------------------------------------------------------

Brindlow::Brindlow()
{
    setLookDefaults();
    // Closing the window ends the process (see closeEvent).
    setAttribute(Qt::WA_QuitOnClose);
}

Brindlow::~Brindlow() = default;

void Brindlow::setLookDefaults()
{
    // Qt's default fonts are not bold, so nothing to switch off there.
    if (!dynamic_cast<LookDefaults *>(QApplication::style()))
        QApplication::setStyle(new LookDefaults);

    QPalette toolTips = QToolTip::palette();
    toolTips.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(toolTips);

    QPalette combos = QApplication::palette("QComboBox");
    combos.setColor(QPalette::Base, Qt::white);
    combos.setColor(QPalette::Button, Qt::white);
    QApplication::setPalette(combos, "QComboBox");
}

std::unique_ptr<Brindlow> Brindlow::startUp()
{
    ModelServices::install();
    auto brindlow = std::make_unique<Brindlow>();
    if (!brindlow->initializeBrindlow())
        return nullptr;
    return brindlow;
}

void Brindlow::postStartupTask(std::unique_ptr<Brindlow> &holder)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [&holder] {
        holder = startUp();
        if (!holder) {
            // No window is left to close: without this the process would
            // live on, invisible.
            QCoreApplication::exit(1);
            return;
        }
        // exit, not quit: Qt's quit asks every other window to close, and
        // closing the main window must not run the close handlers of an open
        // editor or search window.
        connect(holder.get(), &Brindlow::closed, QCoreApplication::instance(),
                [] { QCoreApplication::exit(0); });
    });
}

bool Brindlow::initializeBrindlow()
{
    {
        Start start(this);
        if (!start.doStartup())
            return false;
    }

    createComponents();
    m_comment->addClipboardListener();
    // The window listener and the window-focus listener are this class's own
    // closeEvent and changeEvent.
    createMouseClickListener();
    createTreeNodeSelectionListener();
    // Qt menus show the command objects themselves, so one object serves
    // every menu that offers it: no separate menu items are made.
    createActions();
    createSearchFrame();
    addTreeAndListFocusListeners();
    createPrefsDialog();
    createToolBars();

    m_panel_TemplatesList = Panel_TemplatesList::create(*this);
    m_splitPane_Template = SplitPane_Template::create(*this);
    createPopupMenus();

    createCommentPanel();
    setFrameSizeAndLocation();
    setInitialButtons();
    setTemplateKeystrokes();

    show();
    // The dividers are placed again now that the split panes have their
    // final sizes, so the stored positions come out exact.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    setDividerLocation();

    // Every run starts with an empty log.
    Start::setLogFile();
    MyLogger::deleteLogFile();
    deleteDeletedNodesFileIfRequested();

    m_templatesList->loadAndSelectTemplatesList();
    loadCombo_FoldersIfPossible();
    requestSearchFocus();
    setWindowTitle(getTemplateTitle());
    return true;
}

// ---- construction and layout ----------------------------------------------

void Brindlow::createComponents()
{
    // The scroll pane owns the view; the split pane takes the scroll pane.
    m_template = new Template;
    createTemplateEditor();
    m_templatesList = createTemplatesList();
    m_comment = new Comment;
    // Every change of the pane's text goes to the clipboard: a keyboard
    // user's Tab must move on, not type a tab that replaces the clipboard.
    m_comment->setTabChangesFocus(true);
    m_combo_Folders = createCombo_Folders();
    m_combo_Folders->setObjectName(QStringLiteral("combo_Folders"));
    m_combo_FolderPrefs = createCombo_Folders();
    m_combo_FolderPrefs->setObjectName(QStringLiteral("combo_FolderPrefs"));
    // Owned by the window, hidden, until the settings dialog places it.
    m_combo_FolderPrefs->setParent(this);
    m_combo_FolderPrefs->hide();
    m_textField_Search = createTextField_Search();
    m_textField_Search->setObjectName(QStringLiteral("textField_Search"));
}

TemplatesList *Brindlow::createTemplatesList()
{
    auto *list = new TemplatesList(m_template);
    connect(list, &TemplatesList::templateSelected, this, [this] { requestChangeTemplate(); });
    return list;
}

void Brindlow::createCommentPanel()
{
    m_scrollPane_Comment = new ThinScrollPane(m_comment);
    m_scrollPane_Comment->setObjectName(QStringLiteral("scrollPane_Comment"));
    // The stored divider is applied as it stands: the pane's scroll bars must
    // not hold it up when the tool bar leaves the split pane little height.
    m_scrollPane_Comment->setMinimumHeight(1);
    m_scrollPane_Comment->installEventFilter(this);
    m_splitPane_Comment = SplitPane_Comment::create(*this);
    setCentralWidget(m_splitPane_Comment);
}

void Brindlow::setFrameSizeAndLocation()
{
    setAppIcon();
    setWindowSize();
    setWindowLocation();
    setDividerLocation();
}

void Brindlow::setAppIcon()
{
    const QIcon icon = BrindlowIcons::getBrindlowIcon();
    if (!icon.isNull())
        setWindowIcon(icon);
}

void Brindlow::setWindowSize()
{
    // Never larger than the screen the stored position lands on.
    const QPoint location(Prefs::getIntegerOrDefault(QStringLiteral("app.x"), 0),
                          Prefs::getIntegerOrDefault(QStringLiteral("app.y"), 0));
    const QSize stored(Prefs::getIntegerOrDefault(QStringLiteral("app.width"), DEFAULT_WIDTH),
                       Prefs::getIntegerOrDefault(QStringLiteral("app.height"), DEFAULT_HEIGHT));
    // Long texts cut first: the window's minimum size would override.
    WindowBounds::fitContents(this);
    resize(WindowBounds::fitToScreen(location, stored, this).size());
}

void Brindlow::setWindowLocation()
{
    const QPoint stored(Prefs::getIntegerOrDefault(QStringLiteral("app.x"), 0),
                        Prefs::getIntegerOrDefault(QStringLiteral("app.y"), 0));
    move(WindowBounds::fitToScreen(stored, size(), this).topLeft());
    // Fitted again once the window manager's frame is known: until then
    // the title bar and borders are not counted.
    WindowBounds::keepWithinScreenOnShow(this);
}

void Brindlow::setDividerLocation()
{
    m_commentDividerShown = commentDividerToApply(Prefs::getIntegerOrDefault(
        QStringLiteral("divider.comment"), DEFAULT_COMMENT_DIVIDER));
    applyDivider(m_splitPane_Comment, m_commentDividerShown);
    applyDivider(m_splitPane_Template,
                 Prefs::getIntegerOrDefault(QStringLiteral("divider.templates"),
                                            DEFAULT_TEMPLATE_DIVIDER));
}

int Brindlow::commentDividerToApply(int stored) const
{
    if (!m_splitPane_Comment || !m_comment)
        return stored;
    // One line of text, with the pane's frame and margins.
    const QMargins margins = m_comment->contentsMargins();
    const int lineRoom = m_comment->fontMetrics().lineSpacing() + margins.top() + margins.bottom()
                         + 2 * m_comment->frameWidth();
    const int lastFitting = m_splitPane_Comment->height() - m_splitPane_Comment->handleWidth() - lineRoom;
    if (stored <= lastFitting)
        return stored;
    // A divider at the bottom edge would hide the pane for good: it could
    // only ever be stored that way again.
    return std::max(0, std::min(static_cast<int>(DEFAULT_COMMENT_DIVIDER), lastFitting));
}

bool Brindlow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollPane_Comment && m_splitPane_Comment
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && m_scrollPane_Comment->isVisible())
        m_commentDividerShown = m_splitPane_Comment->sizes().value(0);
    return QMainWindow::eventFilter(watched, event);
}

void Brindlow::applyDivider(QSplitter *splitPane, int location)
{
    if (!splitPane)
        return;
    // The first part gets exactly the location, the second what is left.
    const int total = splitPane->orientation() == Qt::Horizontal ? splitPane->width()
                                                                 : splitPane->height();
    const int first = std::max(0, location);
    const int second = std::max(0, total - first - splitPane->handleWidth());
    splitPane->setSizes({first, second});
}

void Brindlow::setInitialButtons()
{
    setInitialWantsOnTop();

    m_checkbox_WantsDisappear->setChecked(Prefs::getBoolean(QStringLiteral("iconify")));
    m_checkbox_WantsParensHidden->setChecked(Prefs::getBoolean(QStringLiteral("excludeparens")));
    m_checkbox_WantsContentHidden->setChecked(Prefs::getBoolean(QStringLiteral("hidecontent")));
    requestContentHidden();

    m_checkbox_WantsPasswordHidden->setChecked(Prefs::getBoolean(QStringLiteral("hidepassword")));
    m_checkbox_WantsBrowserOnEnter->setChecked(Prefs::getBoolean(QStringLiteral("wantsenter")));
    // Only a "true" selects a radio button; the group never unselects one by
    // setting another to false, so both are set only when true.
    if (Prefs::getBoolean(QStringLiteral("singleclick")))
        m_radiobutton_WantsSingleClick->setChecked(true);
    if (Prefs::getBoolean(QStringLiteral("doubleclick")))
        m_radiobutton_WantsDoubleClick->setChecked(true);
    m_checkbox_WantsTitleLabel->setChecked(Prefs::getBoolean(QStringLiteral("wantstitle")));
    m_checkbox_WantsFnameLabel->setChecked(Prefs::getBoolean(QStringLiteral("wantsfname")));
    m_checkbox_WantsBlocks->setChecked(Prefs::getBoolean(QStringLiteral("asblock")));

    m_action_SearchNext->setEnabled(false);
    // Sorted display is off at every start.
    Prefs::put(QStringLiteral("wantssort"), Prefs::FALSE);
}

void Brindlow::setTemplateKeystrokes()
{
    // Bound on the tree only: another control with the focus keeps its keys.
    if (m_action_EnterPressed) {
        m_action_EnterPressed->setObjectName(ENTER_PRESSED);
        m_action_EnterPressed->setShortcuts(
            {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        m_action_EnterPressed->setShortcutContext(Qt::WidgetShortcut);
        m_template->addAction(m_action_EnterPressed);
    }
    if (m_action_DeleteNode) {
        auto *deletePressed = new QAction(m_template);
        deletePressed->setObjectName(DELETE_PRESSED);
        deletePressed->setShortcut(QKeySequence(Qt::Key_Delete));
        deletePressed->setShortcutContext(Qt::WidgetShortcut);
        connect(deletePressed, &QAction::triggered, m_action_DeleteNode, &QAction::trigger);
        m_template->addAction(deletePressed);
    }
}

QString Brindlow::getTemplateTitle() const
{
    const std::optional<QString> folder = Prefs::get(QStringLiteral("folder.templates"));
    if (!folder || folder->isEmpty())
        return PRODUCT_NAME;
    if (m_template) {
        if (const std::optional<QString> file = m_template->getCurrentTemplate())
            return PrintableText::of(QFileInfo(*file).absoluteFilePath());
    }
    return PrintableText::of(QFileInfo(*folder).absoluteFilePath());
}

std::optional<QString> Brindlow::getParentFolder() const
{
    const std::optional<QString> folder = Prefs::get(QStringLiteral("folder.templates"));
    if (!folder || folder->isEmpty())
        return Loc::getBaseFolder();
    // Cleaned first: "/a/Templates/" names the same folder as "/a/Templates",
    // whose parent is "/a".
    const QString path = QDir::cleanPath(QFileInfo(*folder).absoluteFilePath());
    // The file system's root has no parent.
    if (QDir(path).isRoot())
        return std::nullopt;
    return QFileInfo(path).absolutePath();
}
