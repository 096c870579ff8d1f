/*
 * Keeps top-level windows on a screen and clear of chosen covering windows. Each coordinate is
 * first clamped into plus or minus MAX_POSITION. fitInto shrinks a size to the available area less
 * the frame, then slides the top-left inside it. clearOf moves a window out of a covering frame.
 * Cover and ScreenKeeper are child objects of a window, found again by object name. ScreenKeeper
 * calls keepWithinScreen on each Show, and once more when the frame appears. apply places a window
 * at once.
 */
#include "WindowBounds.h"

#include <QApplication>
#include <QEvent>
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

// The screen is chosen in this order: the one under the position, then the window's own screen,
// then the primary screen. Without any screen the result is null, and fitToScreen then only
// clamps.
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

// The position is the frame's top-left. Example: available (0,0,1920x1040), margins 8,31,8,8 and
// size 2000x900 at (100,200). The frame adds 16 to the width and 39 to the height, so width = 1904
// and height = 900. Then x = max(0, min(100, 1920-1904-16=0)) = 0 and y = max(0, min(200,
// 1040-900-39=101)) = 101.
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

// The margins are the frame rectangle minus the inner geometry. If the window has none yet, the
// margins of the first visible, unminimized normal window that has some are borrowed. Otherwise
// the margins are zero.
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
    // Without a screen, only the position is clamped, and each side is kept within 0 to
    // MAX_POSITION.
    return {limitPosition(position), QSize(qBound(0, size.width(), int(MAX_POSITION)),
                                           qBound(0, size.height(), int(MAX_POSITION)))};
}

QRect fitToScreen(const QPoint &position, const QSize &size, const QWidget *window)
{
    return fitToScreen(position, size, screenFor(position, window), frameMargins(window));
}

// The window is tested against the cover with its frame included. Four regions of the available
// area are tried: below, right of, above and left of the cover. A region that is empty, or too
// small for the least size, is skipped. The largest placement wins, and a tie goes to the smaller
// move. If no region fits, the window stays where it was. Example: cover (0,0)-(1919,99) and
// window (100,50) 800x600 without a frame. Only the region below is non-empty, so the result is
// (100,100) with the size unchanged.
QRect clearOf(const QRect &available, const QRect &cover, const QPoint &position,
              const QSize &size, const QMargins &frame, const QSize &minimum)
{
    const QRect unchanged(position, size);
    const auto framed = [&frame](const QRect &bounds) {
        return QRect(bounds.topLeft(), bounds.size().grownBy(frame));
    };
    if (!framed(unchanged).intersects(cover))
        return unchanged;
    const QRect parts[] = {
        QRect(QPoint(available.left(), cover.bottom() + 1), available.bottomRight()),
        QRect(QPoint(cover.right() + 1, available.top()), available.bottomRight()),
        QRect(available.topLeft(), QPoint(available.right(), cover.top() - 1)),
        QRect(available.topLeft(), QPoint(cover.left() - 1, available.bottom())),
    };
    // A window already smaller than its minimum may stay that small.
    const QSize least = minimum.boundedTo(size).expandedTo(QSize(1, 1));
    QRect best = unchanged;
    qint64 bestArea = -1;
    qint64 bestMove = 0;
    for (const QRect &part : parts) {
        const QRect within = part.intersected(available);
        if (within.isEmpty())
            continue;
        const QRect placed = fitInto(within, position, size, frame);
        if (placed.width() < least.width() || placed.height() < least.height())
            continue;
        const qint64 area = qint64(placed.width()) * placed.height();
        const qint64 move = qAbs(qint64(placed.x()) - position.x()) + qAbs(qint64(placed.y()) - position.y());
        if (area > bestArea || (area == bestArea && move < bestMove)) {
            best = placed;
            bestArea = area;
            bestMove = move;
        }
    }
    return best;
}

namespace {

// These object names let a later call find the helper child that an earlier call made.
const char *const COVERS = "WindowBounds::coversWhenOnTop";
const char *const KEEPER = "WindowBounds::keepWithinScreenOnShow";

// Holds a covering window's test of the moment.
class Cover final : public QObject
{
public:
    Cover(QWidget *window, std::function<bool()> wantsOnTop)
        : QObject(window), m_wantsOnTop(std::move(wantsOnTop))
    {
        setObjectName(QString::fromLatin1(COVERS));
    }
    bool covers() const { return m_wantsOnTop && m_wantsOnTop(); }

private:
    std::function<bool()> m_wantsOnTop;
};

bool covers(const QWidget *window)
{
    // By name: a cast by type needs a meta-object of its own.
    const QObject *found = window->findChild<QObject *>(QString::fromLatin1(COVERS), Qt::FindDirectChildrenOnly);
    return found && static_cast<const Cover *>(found)->covers();
}

// Equal rectangles are read as a frame that the window manager has not given yet.
bool frameKnown(const QWidget *window)
{
    return window->frameGeometry() != window->geometry();
}

// A maximized or full-screen window is left as the system placed it. Otherwise it is fitted to its
// screen, then moved clear of each visible covering window in turn. Each move starts from the
// previous result.
void keepWithinScreen(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QScreen *screen = screenFor(window->pos(), window);
    const QMargins frame = frameMargins(window);
    QRect fitted = fitToScreen(window->pos(), window->size(), screen, frame);
    if (screen) {
        const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
        for (const QWidget *other : QApplication::topLevelWidgets()) {
            if (other != window && other->isVisible() && !other->isMinimized() && covers(other))
                fitted = clearOf(screen->availableGeometry(), other->frameGeometry(), fitted.topLeft(),
                                 fitted.size(), frame, minimum);
        }
    }
    // Resizing comes before moving, so the move uses the fitted size.
    if (fitted.size() != window->size())
        window->resize(fitted.size());
    if (fitted.topLeft() != window->pos())
        window->move(fitted.topLeft());
}

// Fits the window on each showing, and once more when the window manager's
// frame around it becomes known.
class ScreenKeeper final : public QObject
{
public:
    explicit ScreenKeeper(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QString::fromLatin1(KEEPER));
    }

protected:
    // Always returns false, so the window still receives every event. A Show fits the window at
    // once and remembers whether the frame is still unknown. The first Move, Resize or activation
    // after the frame appears fits it once more. A Hide cancels the wait.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            keepWithinScreen(m_window);
            m_awaitingFrame = !frameKnown(m_window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            if (m_awaitingFrame && m_window->isVisible() && frameKnown(m_window)) {
                m_awaitingFrame = false;
                keepWithinScreen(m_window);
            }
            break;
        case QEvent::Hide:
            m_awaitingFrame = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_awaitingFrame = false;
};

} // namespace

// Each window holds at most one Cover. A second call keeps the first test and drops the new one.
void coversWhenOnTop(QWidget *window, std::function<bool()> wantsOnTop)
{
    if (window && !window->findChild<QObject *>(QString::fromLatin1(COVERS), Qt::FindDirectChildrenOnly))
        new Cover(window, std::move(wantsOnTop));
}

// The keeper is a child of the window and its own event filter, so a second call adds no second
// filter.
void keepWithinScreenOnShow(QWidget *window)
{
    if (window && !window->findChild<QObject *>(QString::fromLatin1(KEEPER), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new ScreenKeeper(window));
}

// Unlike keepWithinScreenOnShow, this places the window now. fitContents runs before the bounds
// are computed.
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
