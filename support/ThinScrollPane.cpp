#include "ThinScrollPane.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QApplication>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The look of the application, with scroll bars THICKNESS pixels thick.
class ThinScrollBarStyle final : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return ThinScrollPane::THICKNESS;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle *thinScrollBarStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new ThinScrollBarStyle();
        // Lives as long as the application, like every widget that uses it.
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ThinScrollPane::ThinScrollPane(QWidget *view, QWidget *parent)
    : QWidget(parent), m_view(view)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!view)
        return;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(view)) {
        m_scrollArea = area;
        layout->addWidget(area);
    } else {
        auto *scroller = new QScrollArea(this);
        scroller->setWidgetResizable(true);
        scroller->setWidget(view);
        m_scrollArea = scroller;
        layout->addWidget(scroller);
    }
    makeThin(m_scrollArea);
    // ShowToParent and HideToParent come with every explicit show and hide
    // of the view, whether the pane is visible at that moment or not.
    view->installEventFilter(this);
    if (view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide))
        followView(false);
}

bool ThinScrollPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::HideToParent)
            followView(false);
        else if (event->type() == QEvent::ShowToParent)
            followView(true);
    }
    return QWidget::eventFilter(watched, event);
}

void ThinScrollPane::followView(bool shown)
{
    // Only a pane that the view hid is shown again: a pane nobody has
    // shown yet (or that its owner hid) stays as it is.
    const bool hiddenByOwner = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (!shown && !hiddenByOwner) {
        m_hiddenWithView = true;
        hide();
    } else if (shown && m_hiddenWithView) {
        m_hiddenWithView = false;
        show();
    }
}

QScrollBar *ThinScrollPane::verticalScrollBar() const
{
    return m_scrollArea ? m_scrollArea->verticalScrollBar() : nullptr;
}

QScrollBar *ThinScrollPane::horizontalScrollBar() const
{
    return m_scrollArea ? m_scrollArea->horizontalScrollBar() : nullptr;
}

void ThinScrollPane::makeThin(QAbstractScrollArea *area)
{
    if (!area)
        return;
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QStyle *style = thinScrollBarStyle();
    area->verticalScrollBar()->setStyle(style);
    area->horizontalScrollBar()->setStyle(style);
    area->updateGeometry();
}
