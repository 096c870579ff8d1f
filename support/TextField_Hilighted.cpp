/*
 * Implements the single-line field. Each focus change recolours its background, and gaining focus
 * selects all the text. When a mouse gave the focus, a flag makes that first press select
 * everything again after QLineEdit has placed the caret.
 */
#include "TextField_Hilighted.h"

#include "Colors.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPalette>

TextField_Hilighted::TextField_Hilighted(QWidget *parent)
    : QLineEdit(parent)
{
    applyFocusColor(false);
}

void TextField_Hilighted::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    applyFocusColor(true);
    selectAll();
    // The press that brought the focus would place the caret and drop the
    // selection; it selects all instead.
    m_selectAllOnPress = event->reason() == Qt::MouseFocusReason;
}

void TextField_Hilighted::focusOutEvent(QFocusEvent *event)
{
    m_selectAllOnPress = false;
    QLineEdit::focusOutEvent(event);
    applyFocusColor(false);
}

void TextField_Hilighted::mousePressEvent(QMouseEvent *event)
{
    // The base press runs first, so the selectAll after it overrides the caret placement.
    QLineEdit::mousePressEvent(event);
    if (m_selectAllOnPress) {
        m_selectAllOnPress = false;
        selectAll();
    }
}

void TextField_Hilighted::applyFocusColor(bool focused)
{
    Colors::applyFocusBackground(this, focused);
}
