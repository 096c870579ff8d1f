/*
 * Each constructor forwards to the matching Message constructor and then turns escaping on.
 * event() watches for window deactivation and closes the window only after the base class has
 * handled that event.
 */
#include "Message_Escapable.h"

#include <QEvent>

Message_Escapable::Message_Escapable(QWidget *parent, const QString &text)
    : Message(parent, text)
{
    makeEscapable();
}

Message_Escapable::Message_Escapable(QWidget *parent, const QString &title, const QString &text)
    : Message(parent, title, text)
{
    makeEscapable();
}

Message_Escapable::Message_Escapable(QWidget *parent, const QString &title,
                                     const QStringList &lines)
    : Message(parent, title, lines)
{
    makeEscapable();
}

Message_Escapable::Message_Escapable(QWidget *parent, const QString &title,
                                     const QStringList &lines, const QString &buttonString)
    : Message(parent, title, lines, buttonString)
{
    makeEscapable();
}

// Only sets the flag that event() reads. Until it is called, deactivation leaves the window open.
void Message_Escapable::makeEscapable()
{
    m_escapable = true;
}

bool Message_Escapable::event(QEvent *event)
{
    // Losing activation (a click into another window) closes the window;
    // focus moves inside it do not.
    if (m_escapable && event->type() == QEvent::WindowDeactivate) {
        // The base class handles the deactivation first. Its result is kept and returned after
        // close(), so callers see the usual answer for the event.
        const bool handled = Message::event(event);
        close();
        return handled;
    }
    return Message::event(event);
}
