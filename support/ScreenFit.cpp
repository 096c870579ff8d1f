#include "ScreenFit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace {

const QChar ZERO_WIDTH_SPACE(0x200B);

// Characters after which a line may break anyway.
bool breaksRun(QChar c)
{
    return c.isSpace() || c == ZERO_WIDTH_SPACE || c == QLatin1Char('-');
}

} // namespace

QString ScreenFit::breakable(const QString &text, int run)
{
    if (run <= 0)
        return text;
    QString result;
    result.reserve(text.size() + text.size() / run);
    int length = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        result.append(c);
        if (breaksRun(c)) {
            length = 0;
            continue;
        }
        // A surrogate pair stays whole.
        if (c.isHighSurrogate())
            continue;
        if (++length >= run && i + 1 < text.size() && !breaksRun(text.at(i + 1))) {
            result.append(ZERO_WIDTH_SPACE);
            length = 0;
        }
    }
    return result;
}

QRect ScreenFit::availableArea(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    if (window && !window->isVisible() && window->parentWidget())
        window = window->parentWidget()->window();
    if (const QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect();
}

int ScreenFit::widestWindow(const QWidget *widget)
{
    const QRect area = availableArea(widget);
    return area.isValid() ? area.width() : QWIDGETSIZE_MAX;
}

void ScreenFit::wrapWithin(QLabel *label, int width)
{
    if (!label || width <= 0 || label->sizeHint().width() <= width)
        return;
    label->setText(breakable(label->text()));
    label->setWordWrap(true);
    label->setMaximumWidth(width);
}

void ScreenFit::capWidth(QWidget *window)
{
    if (!window)
        return;
    const int widest = widestWindow(window);
    if (widest == QWIDGETSIZE_MAX)
        return;
    window->setMaximumWidth(widest);
    if (window->width() > widest)
        window->resize(widest, window->height());
}
