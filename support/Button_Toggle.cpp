#include "Button_Toggle.h"

#include "Colors.h"

#include <QAction>
#include <QPalette>

Button_Toggle::Button_Toggle(QAction *action, QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCheckable(true);
    if (action) {
        action->setCheckable(true);
        setDefaultAction(action);
    }
    makeTiny();
}

void Button_Toggle::makeTiny()
{
    setContentsMargins(0, 0, 0, 0);
    setAutoRaise(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Button, Colors::getButtonColor());
    setPalette(palette);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}
