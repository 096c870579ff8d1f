/*
 * Applies the focus colour rule by setting the Base colour for both active and inactive windows.
 */
#include "Colors.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QWidget>

void Colors::applyFocusBackground(QWidget *widget, bool focused)
{
    QPalette palette = widget->palette();
    const QColor background = focused ? getFocusColor() : QColor(Qt::white);
    palette.setColor(QPalette::Active, QPalette::Base, background);
    palette.setColor(QPalette::Inactive, QPalette::Base, background);
    widget->setPalette(palette);
    // A scroll area paints its content in its viewport, so that is what must be repainted.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        area->viewport()->update();
    else
        widget->update();
}
