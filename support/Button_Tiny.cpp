/*
 * Builds compact tool buttons from plain text or from a command object, and shares the compact
 * look with Button_Toggle.
 */
#include "Button_Tiny.h"

#include "Colors.h"
#include "LiteralAmpersands.h"

#include <QAction>
#include <QPalette>

Button_Tiny::Button_Tiny(const QString &text, QWidget *parent)
    : QToolButton(parent)
{
    // Escaped so that an "&" shows as typed instead of marking a shortcut.
    setText(LiteralAmpersands::escaped(text));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    makeTiny();
}

Button_Tiny::Button_Tiny(QAction *action, QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (action)
        setDefaultAction(action);
    makeTiny();
}

void Button_Tiny::makeTiny()
{
    applyTinyLook(this);
}

void Button_Tiny::applyTinyLook(QToolButton *button)
{
    button->setContentsMargins(0, 0, 0, 0);
    button->setAutoRaise(false);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, Colors::getButtonColor());
    button->setPalette(palette);
    // Without auto-fill the Button colour set in the palette would not be painted behind the
    // button.
    button->setAutoFillBackground(true);
    button->setBackgroundRole(QPalette::Button);
}
