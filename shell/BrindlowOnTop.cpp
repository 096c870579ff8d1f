// Keep on top and the focus rules. The user's choice (temporaryWantsOnTop)
// and the window's actual state differ while another window of the program
// is in front: the state is switched off before such a window opens and
// switched back when the main window is active again.

#include "Brindlow.h"

#include "Prefs.h"
#include "Template.h"
#include "TemplatesList.h"
#include "UserFocusListener.h"
#include "WindowBounds.h"

#include <QAction>
#include <QEvent>
#include <QWindow>

void Brindlow::setInitialWantsOnTop()
{
    const bool onTop = Prefs::getBoolean(QStringLiteral("brindlowontop"));
    setTemporaryWantsOnTopComponents(onTop);
    m_temporaryWantsOnTop = onTop;
    // The editor, the search window and the generator open clear of this
    // window while the user wants it on top: switched off as they open, it
    // comes back on top as soon as it is active, over their tool bars.
    WindowBounds::coversWhenOnTop(this, [this] { return m_temporaryWantsOnTop; });
}

void Brindlow::setTemporaryWantsOnTopComponents(bool onTop)
{
    // The toggle shows the command's state; setChecked does not run it.
    m_action_WantsOnTop->setChecked(onTop);
    applyStaysOnTop(onTop);
}

void Brindlow::temporarilySetOnTopOff()
{
    if (m_temporaryWantsOnTop)
        setTemporaryWantsOnTopComponents(false);
}

void Brindlow::setBrindlowBackOnTop()
{
    if (m_temporaryWantsOnTop)
        setTemporaryWantsOnTopComponents(true);
}

bool Brindlow::isOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void Brindlow::applyStaysOnTop(bool onTop)
{
    // An unchanged flag is not set again: a window manager may answer a
    // change by activating the window, which would come back here.
    if (isOnTop() == onTop)
        return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // setWindowFlags would hide a shown window; the widget's record and the
    // native window are changed in place instead.
    overrideWindowFlags(flags);
    if (QWindow *handle = windowHandle())
        handle->setFlags(flags);
}

void Brindlow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setBrindlowBackOnTop();
}

void Brindlow::addTreeAndListFocusListeners()
{
    // Only the user's own move into the tree or the list counts. The
    // activation of the main window gives them the focus too, and may come
    // after the editor opened: it must not end that session.
    auto *listener = new UserFocusListener(this);
    listener->install(m_template);
    listener->install(m_templatesList);
    connect(listener, &UserFocusListener::userEntered, this,
            [this] { closeSearchFrameAndTemplateEditor(); });
}

void Brindlow::closeSearchFrameAndTemplateEditor()
{
    closeSearchFrameIfVisible();
    finishTemplateEditorIfVisible();
}
