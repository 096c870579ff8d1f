#include "MessageText.h"

#include <QAbstractTextDocumentLayout>
#include <QPalette>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace {

QTextOption wrapping(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

MessageText::MessageText(const QString &text, QWidget *parent, Qt::Alignment alignment)
    : QTextEdit(parent), m_text(text)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The buttons keep the first focus, so Enter and Escape answer the box.
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette looks = palette();
    looks.setColor(QPalette::Base, looks.color(QPalette::Window));
    setPalette(looks);
    document()->setDocumentMargin(0);
    document()->setDefaultTextOption(wrapping(alignment));
    setPlainText(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    fitWithin(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void MessageText::fitWithin(int maxWidth, int maxHeight)
{
    // Measured on a copy: the shown document follows the widget's width.
    QTextDocument measure;
    measure.setDefaultFont(font());
    measure.setDocumentMargin(0);
    measure.setDefaultTextOption(document()->defaultTextOption());
    measure.setPlainText(m_text);
    const int widest = static_cast<int>(std::ceil(measure.idealWidth())) + 1;
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    int width = qMax(1, qMin(widest, maxWidth));
    measure.setTextWidth(width);
    int height = static_cast<int>(std::ceil(measure.size().height()));
    if (height > maxHeight) {
        // Scrolls: room for the bar, the lines a little narrower.
        width = qMax(1, qMin(widest, maxWidth - scrollBar));
        height = maxHeight;
    }
    const int frame = 2 * frameWidth();
    const int bar = height == maxHeight ? scrollBar : 0;
    m_fitted = QSize(width + frame + bar, height + frame);
    setMinimumSize(m_fitted);
    setMaximumHeight(m_fitted.height());
    updateGeometry();
}

QSize MessageText::sizeHint() const
{
    return m_fitted;
}

QSize MessageText::minimumSizeHint() const
{
    return m_fitted;
}
