/*
 * Filters a widget's Show events and gives it the focus on each one, taking the filter off after
 * the first when removeListener is set.
 */
#include "RequestFocusListener.h"

#include <QEvent>
#include <QWidget>

RequestFocusListener::RequestFocusListener(bool removeListener, QObject *parent)
    : QObject(parent), m_removeListener(removeListener)
{
}

void RequestFocusListener::install(QWidget *component)
{
    if (!component)
        return;
    // As the widget's child, the listener is destroyed with the widget.
    if (!parent())
        setParent(component);
    component->installEventFilter(this);
}

void RequestFocusListener::ancestorAdded(QWidget *component)
{
    component->setFocus(Qt::OtherFocusReason);
    if (m_removeListener)
        component->removeEventFilter(this);
}

bool RequestFocusListener::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        ancestorAdded(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
