#include "UserFocusListener.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

// The property that ties a viewport to the widget the listener was given.
const char *const COMPONENT = "userFocusListener_component";

} // namespace

UserFocusListener::UserFocusListener(QObject *parent)
    : QObject(parent)
{
}

void UserFocusListener::install(QWidget *component)
{
    if (!component)
        return;
    if (!parent())
        setParent(component);
    component->installEventFilter(this);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(component)) {
        // Item views get their clicks in the viewport, their focus themselves.
        area->viewport()->setProperty(COMPONENT, QVariant::fromValue<QObject *>(component));
        area->viewport()->installEventFilter(this);
    }
}

bool UserFocusListener::isUserReason(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

bool UserFocusListener::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (isUserReason(static_cast<QFocusEvent *>(event)->reason()) && watched->isWidgetType())
            emit userEntered(static_cast<QWidget *>(watched));
    } else if (event->type() == QEvent::MouseButtonPress) {
        // A click into a widget that had the focus already changes no focus,
        // yet it is the user's move into it.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            QObject *component = watched->property(COMPONENT).value<QObject *>();
            if (!component)
                component = watched;
            if (component->isWidgetType())
                emit userEntered(static_cast<QWidget *>(component));
        }
    }
    return QObject::eventFilter(watched, event);
}
