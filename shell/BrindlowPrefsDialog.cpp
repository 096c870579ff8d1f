// The settings dialog: a non-modal window of six titled groups whose every
// control offers one command object. It holds no logic of its own; the
// commands store the choices or call the main window. Built once at start,
// hidden until the Settings button shows it.

#include "Brindlow.h"

#include "ActionBinder.h"
#include "Button_Tiny.h"
#include "LabelHandler.h"
#include "Panel_Titled.h"
#include "Prefs.h"
#include "WindowBounds.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The layout gaps, in pixels: GROUP_GAP goes above the first group and below every group,
// BUTTON_GAP between the two tiny buttons of a row or column, and SIDE_MARGIN at the dialog's left
// and right edges only, its top and bottom margins being zero.
constexpr int GROUP_GAP = 10;
constexpr int BUTTON_GAP = 5;
constexpr int SIDE_MARGIN = 10;

// The title is looked up by its label key, and the object name is the main window's field name, so
// the group can be found by name.
QGroupBox *titledGroup(const char *titleKey, const char *field)
{
    QGroupBox *group = Panel_Titled::create(LabelHandler::get(QString::fromLatin1(titleKey)));
    group->setObjectName(QString::fromLatin1(field));
    return group;
}

// The cast takes each titled group's layout to be a vertical column; every control and row of a
// group is added through it.
QVBoxLayout *columnOf(QGroupBox *group)
{
    return static_cast<QVBoxLayout *>(group->layout());
}

// The box goes into the group's column at once, so the order of calls is the order on screen; its
// text and checked state come from the bound command.
QCheckBox *checkBoxFor(QAction *command, const char *field, QGroupBox *group)
{
    auto *box = new QCheckBox(group);
    box->setObjectName(QString::fromLatin1(field));
    ActionBinder::bind(box, command);
    columnOf(group)->addWidget(box);
    return box;
}

// Unlike a check box, the button is not put in the column here: Panel_Browser first adds it to its
// button group, then to the column itself.
QRadioButton *radioButtonFor(QAction *command, const char *field, QGroupBox *group)
{
    auto *button = new QRadioButton(group);
    button->setObjectName(QString::fromLatin1(field));
    ActionBinder::bind(button, command);
    return button;
}

// The button has no parent until it is placed in a layout that belongs to a group.
QToolButton *tinyButtonFor(QAction *command, const char *field)
{
    auto *button = new Button_Tiny(command);
    button->setObjectName(QString::fromLatin1(field));
    return button;
}

} // namespace

// ---------------------------------------------------------------------------
// The group factories: each makes its group and controls and stores both in
// the main window's fields.

class Brindlow::Panel_FolderPrefs
{
public:
    // One centred row: Add, Remove and the dialog's Templates Folder list.
    static QGroupBox *create(Brindlow &w)
    {
        QGroupBox *group = titledGroup("ce", "panel_FolderPrefs");
        w.m_button_AddFolderViaSettings =
            tinyButtonFor(w.m_action_AddFolderViaSettings, "button_AddFolderViaSettings");
        w.m_button_RemoveFolderViaSettings =
            tinyButtonFor(w.m_action_RemoveFolderViaSettings, "button_RemoveFolderViaSettings");

        // The stretch of 1 at each end centres the row, and the list's stretch factor of 4 gives
        // it most of the spare width: with 60 spare pixels, 10 go to each end and 40 to the list.
        auto *row = new QHBoxLayout;
        // No margins and no spacing, so the only gaps in the row are BUTTON_GAP and HGAP.
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addStretch(1);
        row->addWidget(w.m_button_AddFolderViaSettings);
        row->addSpacing(BUTTON_GAP);
        row->addWidget(w.m_button_RemoveFolderViaSettings);
        row->addSpacing(HGAP);
        row->addWidget(w.m_combo_FolderPrefs, 4);
        // Kept hidden by the window until placed here.
        w.m_combo_FolderPrefs->setVisible(true);
        row->addStretch(1);
        columnOf(group)->addLayout(row);
        w.m_panel_FolderPrefs = group;
        return group;
    }
};

class Brindlow::Panel_Desktop
{
public:
    static QGroupBox *create(Brindlow &w)
    {
        QGroupBox *group = titledGroup("ch", "panel_Desktop");
        w.m_checkbox_WantsDisappear =
            checkBoxFor(w.m_action_WantsDisappear, "checkbox_WantsDisappear", group);
        w.m_checkbox_WantsParensHidden =
            checkBoxFor(w.m_action_WantsParensHidden, "checkbox_WantsParensHidden", group);
        w.m_checkbox_WantsContentHidden =
            checkBoxFor(w.m_action_WantsContentHidden, "checkbox_WantsContentHidden", group);
        w.m_checkbox_WantsPasswordHidden =
            checkBoxFor(w.m_action_WantsPasswordHidden, "checkbox_WantsPasswordHidden", group);
        w.m_panel_Desktop = group;
        return group;
    }
};

class Brindlow::Panel_Browser
{
public:
    // The three open modes form one group: choosing one deselects the others.
    static QGroupBox *create(Brindlow &w)
    {
        QGroupBox *group = titledGroup("cd", "panel_Browser");
        w.m_radiobutton_WantsDoubleClick =
            radioButtonFor(w.m_action_WantsDoubleClick, "radiobutton_WantsDoubleClick", group);
        w.m_radiobutton_WantsSingleClick =
            radioButtonFor(w.m_action_WantsSingleClick, "radiobutton_WantsSingleClick", group);
        w.m_radiobutton_WantsNoClick =
            radioButtonFor(w.m_action_WantsNoClick, "radiobutton_WantsNoClick", group);
        // A button group of radio buttons is exclusive by default. As a child of the group box, it
        // goes when the box goes. The loop fixes the order on screen: double click, single click,
        // no click.
        w.m_buttonGroup_Browser = new QButtonGroup(group);
        for (QRadioButton *button : {w.m_radiobutton_WantsDoubleClick,
                                     w.m_radiobutton_WantsSingleClick, w.m_radiobutton_WantsNoClick}) {
            w.m_buttonGroup_Browser->addButton(button);
            columnOf(group)->addWidget(button);
        }
        // Added after the three radio buttons, so it shows below them.
        w.m_checkbox_WantsBrowserOnEnter =
            checkBoxFor(w.m_action_WantsBrowserOnEnter, "checkbox_WantsBrowserOnEnter", group);
        w.m_panel_Browser = group;
        return group;
    }
};

class Brindlow::Panel_Translations
{
public:
    // The two buttons one above the other at the left edge.
    static QGroupBox *create(Brindlow &w)
    {
        QGroupBox *group = titledGroup("hm", "panel_Translations");
        w.m_button_CreateTranslationsFile =
            tinyButtonFor(w.m_action_CreateTranslationsFile, "button_CreateTranslationsFile");
        w.m_button_DeleteTranslationsFile =
            tinyButtonFor(w.m_action_DeleteTranslationsFile, "button_DeleteTranslationsFile");
        // Spacing 0 leaves BUTTON_GAP as the only gap, and the left alignment keeps each button at
        // its own width instead of stretching it across the group.
        QVBoxLayout *column = columnOf(group);
        column->setSpacing(0);
        column->addWidget(w.m_button_CreateTranslationsFile, 0, Qt::AlignLeft);
        column->addSpacing(BUTTON_GAP);
        column->addWidget(w.m_button_DeleteTranslationsFile, 0, Qt::AlignLeft);
        w.m_panel_Translations = group;
        return group;
    }
};

class Brindlow::Dialog_Prefs
{
public:
    static QDialog *create(Brindlow &w)
    {
        // With the main window as its parent, the dialog is deleted with it. Being non-modal, it
        // leaves the main window usable while it is open.
        auto *dialog = new QDialog(&w);
        dialog->setObjectName(QStringLiteral("dialog_Prefs"));
        dialog->setModal(false);
        dialog->setWindowTitle(LabelHandler::get(QStringLiteral("cg")));

        // The factories fill the main window's fields as they run. The folder group places
        // m_combo_FolderPrefs, so that list must already exist when this runs.
        QGroupBox *folders = Panel_FolderPrefs::create(w);
        QGroupBox *desktop = Panel_Desktop::create(w);
        QGroupBox *browser = Panel_Browser::create(w);

        // The two smaller groups are built inline, using the same helpers.
        w.m_panel_Label = titledGroup("cf", "panel_Label");
        w.m_checkbox_WantsTitleLabel =
            checkBoxFor(w.m_action_WantsTitleLabel, "checkbox_WantsTitleLabel", w.m_panel_Label);
        w.m_checkbox_WantsFnameLabel =
            checkBoxFor(w.m_action_WantsFnameLabel, "checkbox_WantsFnameLabel", w.m_panel_Label);

        w.m_panel_Insertions = titledGroup("fs", "panel_Insertions");
        w.m_checkbox_WantsBlocks =
            checkBoxFor(w.m_action_WantsBlocks, "checkbox_WantsBlocks", w.m_panel_Insertions);

        QGroupBox *translations = Panel_Translations::create(w);

        // The list in the loop fixes the top-to-bottom order of the six groups. With a GROUP_GAP
        // before the first and after each one, there are seven gaps.
        auto *content = new QVBoxLayout(dialog);
        content->setContentsMargins(SIDE_MARGIN, 0, SIDE_MARGIN, 0);
        content->setSpacing(0);
        content->addSpacing(GROUP_GAP);
        for (QGroupBox *group :
             {folders, desktop, browser, w.m_panel_Label, w.m_panel_Insertions, translations}) {
            content->addWidget(group);
            content->addSpacing(GROUP_GAP);
        }

        // A stored place that is missing or unreadable gives 0 for that
        // coordinate alone.
        const QPoint stored(Prefs::getIntegerOrDefault(QStringLiteral("settings.x"), 0),
                            Prefs::getIntegerOrDefault(QStringLiteral("settings.y"), 0));
        dialog->move(stored);
        // Long texts cut first, so the packed size is one that fits.
        WindowBounds::fitContents(dialog);
        // Packs the dialog to its layout's size hint, measured after the texts were fitted.
        dialog->adjustSize();
        // The place as stored; the packed size no larger than the screen.
        WindowBounds::apply(dialog, stored, dialog->size());
        return dialog;
    }
};

void Brindlow::createPrefsDialog()
{
    // Until this runs, m_dialog_Prefs is null, so the Settings button and a folder choice in the
    // list leave the dialog alone.
    m_dialog_Prefs = Dialog_Prefs::create(*this);
}
