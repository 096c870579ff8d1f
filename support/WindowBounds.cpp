#include "WindowBounds.h"

#include "ScreenFit.h"

#include <QApplication>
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

QRect fitInto(const QRect &available, const QPoint &position, const QSize &size,
              const QMargins &frame)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int width = qBound(0, size.width(), qMax(0, available.width() - frameWidth));
    const int height = qBound(0, size.height(), qMax(0, available.height() - frameHeight));
    const QPoint limited = limitPosition(position);
    // Right and bottom edge first, so that the top-left corner wins.
    const int x = qMax(available.left(),
                       qMin(limited.x(), available.left() + available.width() - width - frameWidth));
    const int y = qMax(available.top(),
                       qMin(limited.y(), available.top() + available.height() - height - frameHeight));
    return {QPoint(x, y), QSize(width, height)};
}

QMargins frameMargins(const QWidget *window)
{
    const auto marginsOf = [](const QWidget *shown) {
        const QRect frame = shown->frameGeometry();
        const QRect inner = shown->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    };
    // A window not yet mapped has no frame of its own yet.
    if (window && window->isVisible() && !marginsOf(window).isNull())
        return marginsOf(window);
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && !other->isMinimized()
            && other->windowType() == Qt::Window && !marginsOf(other).isNull())
            return marginsOf(other);
    }
    return {};
}

QRect fitToScreen(const QPoint &position, const QSize &size, const QScreen *screen,
                  const QMargins &frame)
{
    if (screen)
        return fitInto(screen->availableGeometry(), position, size, frame);
    return {limitPosition(position), QSize(qBound(0, size.width(), int(MAX_POSITION)),
                                           qBound(0, size.height(), int(MAX_POSITION)))};
}

QRect fitToScreen(const QPoint &position, const QSize &size, const QWidget *window)
{
    return fitToScreen(position, size, screenFor(position, window), frameMargins(window));
}

void keepWithinScreenOnShow(QWidget *window)
{
    ScreenFit::onEachShow(window, QStringLiteral("WindowBounds::keepWithinScreenOnShow"), [window] {
        if (window->isMaximized() || window->isFullScreen())
            return;
        const QRect fitted = fitToScreen(window->pos(), window->size(), window);
        if (fitted.size() != window->size())
            window->resize(fitted.size());
        if (fitted.topLeft() != window->pos())
            window->move(fitted.topLeft());
    });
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
