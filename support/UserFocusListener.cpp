#include "UserFocusListener.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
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
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (isUserReason(reason) && watched->isWidgetType()) {
            // Qt gives the focus before it delivers the press that asked for
            // it, and a box opened meanwhile runs its own event loop first:
            // that press is the same move. It may also go to a part of the
            // widget not watched (a scroll bar): leaving the widget ends it.
            if (reason == Qt::MouseFocusReason)
                m_focusedByPress = watched;
            // A box opened by a receiver takes the activation, and the
            // focus with it, before that press arrives: still the same move.
            const QScopedValueRollback<bool> telling(m_telling, true);
            emit userEntered(static_cast<QWidget *>(watched));
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == m_focusedByPress && !m_telling)
            m_focusedByPress = nullptr;
    } else if (event->type() == QEvent::MouseButtonPress) {
        QObject *component = watched->property(COMPONENT).value<QObject *>();
        if (!component)
            component = watched;
        if (component == m_focusedByPress) {
            m_focusedByPress = nullptr;
        } else if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && component->isWidgetType()) {
            // A click into a widget that had the focus already changes no
            // focus, yet it is the user's move into it.
            emit userEntered(static_cast<QWidget *>(component));
        }
    }
    return QObject::eventFilter(watched, event);
}
