#include "WindowBounds.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowBounds {

namespace {

QPoint limitPosition(const QPoint &position)
{
    return {qBound(-MAX_POSITION, position.x(), MAX_POSITION),
            qBound(-MAX_POSITION, position.y(), MAX_POSITION)};
}

} // namespace

QScreen *screenAt(const QPoint &position)
{
    return QGuiApplication::screenAt(limitPosition(position));
}

QScreen *screenFor(const QPoint &position, const QWidget *window)
{
    if (QScreen *screen = screenAt(position))
        return screen;
    if (window) {
        if (QScreen *screen = window->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

QRect fitToScreen(const QPoint &position, const QSize &size, const QScreen *screen)
{
    const QPoint topLeft = limitPosition(position);
    int maxWidth = MAX_POSITION;
    int maxHeight = MAX_POSITION;
    if (screen) {
        const QRect available = screen->availableGeometry();
        maxWidth = qMax(0, available.width());
        maxHeight = qMax(0, available.height());
    }
    return {topLeft, QSize(qBound(0, size.width(), maxWidth), qBound(0, size.height(), maxHeight))};
}

QRect fitToScreen(const QPoint &position, const QSize &size, const QWidget *window)
{
    return fitToScreen(position, size, screenFor(position, window));
}

void apply(QWidget *window, const QPoint &position, const QSize &size)
{
    if (!window)
        return;
    fitContents(window);
    const QRect bounds = fitToScreen(position, size, window);
    window->resize(bounds.size());
    window->move(bounds.topLeft());
}

} // namespace WindowBounds
