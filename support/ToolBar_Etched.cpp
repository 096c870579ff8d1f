#include "ToolBar_Etched.h"

#include "Button_Tiny.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <qdrawutil.h>

namespace {

// A tool bar framed by an etched (sunken) line. A main window's bar opened
// by its "››" folds again when the pointer leaves it; it stays open while
// one of its widgets (the search box) has the window's focus, so typing
// goes on where the user put it, and folds once the focus has gone
// elsewhere with the pointer out.
class EtchedToolBar final : public QToolBar
{
public:
    explicit EtchedToolBar(QWidget *parent)
        : QToolBar(parent)
    {
        m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this] { foldIfLeft(); });
    }
    // The bar's own widgets move the focus as QWidget's destructor deletes
    // them, when this is no longer a tool bar of this kind.
    ~EtchedToolBar() override { disconnect(m_focusWatch); }
    EtchedToolBar(const EtchedToolBar &) = delete;
    EtchedToolBar &operator=(const EtchedToolBar &) = delete;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolBar::paintEvent(event);
        QPainter painter(this);
        qDrawShadeRect(&painter, rect(), palette(), true, 1);
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Leave && isOpened() && holdsFocus()) {
            m_foldWhenFocusLeaves = true;
            return true;
        }
        return QToolBar::event(event);
    }

private:
    // Opened in place: the extension button is checked while the main
    // window shows the folded items in extra rows.
    bool isOpened() const
    {
        const auto *more = findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"),
                                                    Qt::FindDirectChildrenOnly);
        return more && more->isVisible() && more->isChecked();
    }

    // The window's focus widget (kept while another window is active) is
    // one of the bar's.
    bool holdsFocus() const
    {
        const QWidget *focus = window()->focusWidget();
        return focus && isAncestorOf(focus);
    }

    // Qt's own fold on leaving, held back while the focus was inside.
    void foldIfLeft()
    {
        if (!m_foldWhenFocusLeaves || holdsFocus())
            return;
        m_foldWhenFocusLeaves = false;
        if (!isOpened() || underMouse())
            return;
        QEvent leave(QEvent::Leave);
        QToolBar::event(&leave);
    }

    bool m_foldWhenFocusLeaves = false;
    QMetaObject::Connection m_focusWatch;
};

} // namespace

QToolBar *ToolBar_Etched::create(QWidget *parent)
{
    QToolBar *toolBar = new EtchedToolBar(parent);
    toolBar->setOrientation(Qt::Horizontal);
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setContentsMargins(2, 2, 2, 2);
    return toolBar;
}

QToolButton *ToolBar_Etched::addCommand(QToolBar *bar, QAction *command)
{
    if (!bar || !command)
        return nullptr;
    // Set on the bar, which passes it to its buttons: a main window would
    // otherwise give its own tool bars icon-only buttons.
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(command);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(command));
    if (!button)
        return nullptr;
    // A tool bar's own buttons take no focus; a Button_Tiny takes it by Tab.
    button->setFocusPolicy(Qt::TabFocus);
    Button_Tiny::applyTinyLook(button);
    // Flat until pointed at, as a tool bar shows the buttons put into it.
    button->setAutoRaise(true);
    return button;
}

void ToolBar_Etched::letFirstButtonFold(QToolBar *bar)
{
    if (!bar)
        return;
    auto *start = new QWidget;
    start->setObjectName(QStringLiteral("toolBar_foldStart"));
    start->setFixedSize(0, 0);
    start->setFocusPolicy(Qt::NoFocus);
    const QList<QAction *> actions = bar->actions();
    bar->insertWidget(actions.isEmpty() ? nullptr : actions.first(), start);
}

QToolButton *ToolBar_Etched::addToggle(QToolBar *bar, QAction *command)
{
    if (command)
        command->setCheckable(true);
    return addCommand(bar, command);
}
