#include "ThinScrollPane.h"

#include <QAbstractScrollArea>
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
