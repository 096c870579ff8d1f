#include "ToolBar_Etched.h"

#include <QPainter>
#include <QToolBar>
#include <qdrawutil.h>

namespace {

// A tool bar framed by an etched (sunken) line.
class EtchedToolBar final : public QToolBar
{
public:
    explicit EtchedToolBar(QWidget *parent)
        : QToolBar(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolBar::paintEvent(event);
        QPainter painter(this);
        qDrawShadeRect(&painter, rect(), palette(), true, 1);
    }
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
