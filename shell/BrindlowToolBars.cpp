// The two tool bars: the application bar along the top of the window and the
// Template bar above the tree. Every button is made from its command object.

#include "Brindlow.h"

#include "ToolBar_Etched.h"

#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSizePolicy>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// How many characters the search box shows at least.
constexpr int SEARCH_CHARS = 12;

// Each command goes in as an action, not as a ready-made button: only then
// can a bar that runs out of room offer it behind its extension button.
QToolButton *addButton(QToolBar *bar, QAction *command, const char *field)
{
    QToolButton *button = ToolBar_Etched::addCommand(bar, command);
    if (button)
        button->setObjectName(QString::fromLatin1(field));
    return button;
}

QToolButton *addToggle(QToolBar *bar, QAction *command, const char *field)
{
    QToolButton *toggle = ToolBar_Etched::addToggle(bar, command);
    if (toggle)
        toggle->setObjectName(QString::fromLatin1(field));
    return toggle;
}

} // namespace

class Brindlow::ToolBar_App
{
public:
    static QToolBar *create(Brindlow &w)
    {
        QToolBar *bar = ToolBar_Etched::create();
        bar->setObjectName(QStringLiteral("toolBar_App"));
        w.m_toggle_WantsOnTop = addToggle(bar, w.m_action_WantsOnTop, "toggle_WantsOnTop");
        w.m_button_HelpMenu = addButton(bar, w.m_action_ShowHelpMenu, "button_HelpMenu");
        w.m_button_TemplateMenu = addButton(bar, w.m_action_ShowTemplateMenu, "button_TemplateMenu");
        w.m_button_PrefsMenu = addButton(bar, w.m_action_ShowPrefsMenu, "button_PrefsMenu");
        bar->addSeparator();
        w.m_button_SearchAll = addButton(bar, w.m_action_SearchAll, "button_SearchAll");
        w.m_button_SearchCurrent = addButton(bar, w.m_action_SearchCurrent, "button_SearchCurrent");
        w.m_button_SearchNext = addButton(bar, w.m_action_SearchNext, "button_SearchNext");
        // The search box takes the width the buttons leave, but never less
        // than room for a search of a dozen characters: squeezed below that
        // (the bar opened in rows by its "››" in a narrow window) it would
        // show a few letters. When the bar has no such room left, it folds
        // the box away whole, as it folds a button.
        QLineEdit *box = w.m_textField_Search;
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QFontMetrics metrics = box->fontMetrics();
        const int frame = box->minimumSizeHint().width() - metrics.maxWidth(); // its room for one
        box->setMinimumWidth(frame + metrics.horizontalAdvance(QString(SEARCH_CHARS, u'x')));
        bar->addWidget(box);
        w.m_button_Tip = addButton(bar, w.m_action_Tip, "button_Tip");
        return bar;
    }
};

class Brindlow::ToolBar_Template
{
public:
    // The left buttons sit in a bar of their own that stretches: when the
    // window is too narrow for all of them, that inner bar folds its last
    // buttons into the menu of its extension button ("››"), in their order,
    // and Password still ends the bar on the right.
    static QToolBar *create(Brindlow &w)
    {
        QToolBar *bar = ToolBar_Etched::create();
        bar->setObjectName(QStringLiteral("toolBar_Template"));

        auto *left = new QToolBar;
        left->setObjectName(QStringLiteral("toolBar_TemplateButtons"));
        left->setMovable(false);
        left->setFloatable(false);
        left->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Narrower than its first button, it shows only its extension, so the
        // outer bar never has to fold Password away (minimum width below).
        ToolBar_Etched::letFirstButtonFold(left);
        w.m_button_EditTemplate = addButton(left, w.m_action_EditTemplate, "button_EditTemplate");
        w.m_button_DeselectNodes = addButton(left, w.m_action_DeselectNodes, "button_DeselectNodes");
        w.m_button_ClearAndCollapse =
            addButton(left, w.m_action_ClearAndCollapse, "button_ClearAndCollapse");
        w.m_button_ClearAll = addButton(left, w.m_action_ClearAll, "button_ClearAll");
        w.m_button_CollapseTemplate =
            addButton(left, w.m_action_CollapseTemplate, "button_CollapseTemplate");
        w.m_button_ExpandTemplate = addButton(left, w.m_action_ExpandTemplate, "button_ExpandTemplate");
        w.m_toggle_WantsSort = addToggle(left, w.m_action_WantsSort, "toggle_WantsSort");
        // Set last: the buttons' style, set on the bar, clears a minimum size.
        left->setMinimumWidth(left->style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent) + 8);
        bar->addWidget(left);

        w.m_button_Password = addButton(bar, w.m_action_Password, "button_Password");
        return bar;
    }
};

void Brindlow::createToolBars()
{
    m_toolBar_App = ToolBar_App::create(*this);
    addToolBar(Qt::TopToolBarArea, m_toolBar_App);
    m_toolBar_Template = ToolBar_Template::create(*this);
}
