/*
 * A checkable compact tool button that takes its look from Button_Tiny.
 */
#include "Button_Toggle.h"

#include "Button_Tiny.h"

#include <QAction>

Button_Toggle::Button_Toggle(QAction *action, QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCheckable(true);
    if (action) {
        // Made checkable first, so that setDefaultAction ties the button's checked state to the
        // action's.
        action->setCheckable(true);
        setDefaultAction(action);
    }
    makeTiny();
}

void Button_Toggle::makeTiny()
{
    Button_Tiny::applyTinyLook(this);
}
