#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Tells when the user moves into a widget: a focus-in the user made (a click,
// Tab or Backtab, a shortcut key) or a left click on the widget that holds
// the focus already. A focus-in that only follows a window's activation, a
// closed pop-up or the program's own setFocus is not the user's and is not
// told. A click that moves the focus is told once: without a window manager the activation of a window can arrive well
// after the click that asked for it.
class UserFocusListener final : public QObject
{
    Q_OBJECT

public:
    explicit UserFocusListener(QObject *parent = nullptr);

    // Watches the widget and, for a scrolled view, the viewport it is clicked
    // in. The listener becomes the widget's child unless it has a parent.
    void install(QWidget *component);

    // Mouse, Tab, Backtab and shortcut focus changes are the user's.
    static bool isUserReason(Qt::FocusReason reason);

signals:
    // The user moved into the widget (one that install was given).
    void userEntered(QWidget *component);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The widget a mouse press has just given the focus: the press that
    // follows is the same move, told already.
    QPointer<QObject> m_focusedByPress;
    // userEntered is being emitted: a focus lost meanwhile (to a box a
    // receiver opened) does not end the press's move.
    bool m_telling = false;
};
