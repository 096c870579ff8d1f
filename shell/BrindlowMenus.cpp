// The five pop-up menus: two opened from tool-bar buttons, three by the
// pop-up gesture on the Template tree, the Templates list and the Templates
// Folder list. Every entry is a command object itself.

#include "Brindlow.h"

#include "LabelHandler.h"
#include "ScreenFit.h"
#include "Template.h"
#include "TemplatesList.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <initializer_list>

namespace {

QMenu *createMenu(QWidget *owner, const char *field, const char *labelKey,
                  const QList<QAction *> &entries)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(field));
    menu->setTitle(LabelHandler::get(QString::fromLatin1(labelKey)));
    for (QAction *entry : entries)
        menu->addAction(entry);
    return menu;
}

// The menu opens on the component's pop-up gesture. Item views report the
// place in their viewport.
void attachMenu(QWidget *component, QWidget *placeOwner, QMenu *menu)
{
    component->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(component, &QWidget::customContextMenuRequested, menu,
                     [placeOwner, menu](const QPoint &pos) {
                         menu->popup(placeOwner->mapToGlobal(pos));
                     });
}

// Qt's list selects the row under a right press; here the pop-up gesture
// must leave the selection, and so the loaded Template, alone.
class RightPressIgnorer final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class Brindlow::PopupMenu_Help
{
public:
    static QMenu *create(Brindlow &w)
    {
        return createMenu(&w, "popupMenu_Help", "ao",
                          {w.m_action_Help, w.m_action_AboutBrindlow, w.m_action_AboutLocations,
                           w.m_action_AboutRuntime});
    }
};

class Brindlow::PopupMenu_Template
{
public:
    static QMenu *create(Brindlow &w)
    {
        return createMenu(&w, "popupMenu_Template", "as", commands(w));
    }

    // The Templates list's pop-up offers the same commands.
    static QList<QAction *> commands(const Brindlow &w)
    {
        return {w.m_action_NewTemplate, w.m_action_RenameTemplate, w.m_action_DeleteTemplate,
                w.m_action_ArchiveTemplate, w.m_action_RefreshTemplatesList};
    }
};

class Brindlow::PopupMenu_TemplatesList
{
public:
    static QMenu *create(Brindlow &w)
    {
        return createMenu(&w, "popupMenu_TemplatesList", "au", PopupMenu_Template::commands(w));
    }
};

class Brindlow::PopupMenu_TemplateNode
{
public:
    static QMenu *create(Brindlow &w)
    {
        return createMenu(&w, "popupMenu_TemplateNode", "at",
                          {w.m_action_AddNewNode, w.m_action_EditNode, w.m_action_AddLabel,
                           w.m_action_AddParent, w.m_action_AddChild, w.m_action_AddSibling,
                           w.m_action_MoveUp, w.m_action_MoveDown, w.m_action_IndentNode,
                           w.m_action_UnindentNode, w.m_action_DeleteNode});
    }
};

class Brindlow::PopupMenu_Folders
{
public:
    static QMenu *create(Brindlow &w)
    {
        return createMenu(&w, "popupMenu_Folders", "ce",
                          {w.m_action_AddFolder, w.m_action_RemoveFolder});
    }
};

void Brindlow::createPopupMenus()
{
    m_popupMenu_Help = PopupMenu_Help::create(*this);
    m_popupMenu_Template = PopupMenu_Template::create(*this);

    m_popupMenu_TemplatesList = PopupMenu_TemplatesList::create(*this);
    attachMenu(m_templatesList, m_templatesList->viewport(), m_popupMenu_TemplatesList);
    m_templatesList->viewport()->installEventFilter(new RightPressIgnorer(m_templatesList));

    m_popupMenu_TemplateNode = PopupMenu_TemplateNode::create(*this);
    attachMenu(m_template, m_template->viewport(), m_popupMenu_TemplateNode);

    m_popupMenu_Folders = PopupMenu_Folders::create(*this);
    attachMenu(m_combo_Folders, m_combo_Folders, m_popupMenu_Folders);
}

// The menu opens with the button's own offset in its bar added to the
// button's corner, as the window always placed it.
void Brindlow::doShowHelpPopup()
{
    m_popupMenu_Help->popup(m_button_HelpMenu->mapToGlobal(m_button_HelpMenu->pos()));
}

void Brindlow::doShowTemplatePopup()
{
    m_popupMenu_Template->popup(m_button_TemplateMenu->mapToGlobal(m_button_TemplateMenu->pos()));
}

void Brindlow::doShowPrefsPopup()
{
    if (!m_dialog_Prefs)
        return;
    ScreenFit::showInFront(m_dialog_Prefs);
    m_dialog_Prefs->setVisible(true);
}
