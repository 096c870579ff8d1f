#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QScreen;
class QWidget;

// Where a window goes whose bounds come from the settings (or its defaults).
// The window, frame included, lies within the available area of the screen
// it lands on: moved there from its stored place, and shrunk only when it is
// larger than that area (a place saved on a larger screen, a stored width
// of 2147483647). A window partly off the screen hides its controls, such as
// the editor's find bar at the bottom edge. Without a screen the position is
// only kept within +-MAX_POSITION so that its edges can be computed without
// overflowing.
//
// Every window that restores stored bounds (main window, search window,
// editor, password generator, settings dialog) goes through here:
//
//     WindowBounds::apply(window, QPoint(x, y), QSize(width, height));
//
// or, when only a size or a position is stored, fitToScreen with the
// window's current position or size. Nothing here reads or writes the
// settings: the stored values stay as they are.
namespace WindowBounds {

// Qt's own limit for widget sizes (QWIDGETSIZE_MAX).
constexpr int MAX_POSITION = (1 << 24) - 1;

// The screen that shows the point (nullptr when none does).
QScreen *screenAt(const QPoint &position);

// The screen a window placed at position lands on: the one showing that
// point, else the window's own screen, else the primary screen; nullptr
// when there is no screen at all.
QScreen *screenFor(const QPoint &position, const QWidget *window);

// The stored bounds (position of the frame, size of the contents) within
// the available area: the frame no larger than the area, then moved into it
// as little as it takes. Returns the position for move() and the size for
// resize().
QRect fitInto(const QRect &available, const QPoint &position, const QSize &size,
              const QMargins &frame = QMargins());

// The frame the window system draws around the window: its own once shown,
// else that of another shown window of the program (a window manager gives
// them alike), else none.
QMargins frameMargins(const QWidget *window);

// fitInto that screen's available area. Without a screen only the position is
// limited and the size is kept within 0 .. MAX_POSITION.
QRect fitToScreen(const QPoint &position, const QSize &size, const QScreen *screen,
                  const QMargins &frame = QMargins());

// The same on the screen the window lands on (screenFor), with its frame.
QRect fitToScreen(const QPoint &position, const QSize &size, const QWidget *window);

// The window's bounds (position of the frame, size of the contents) moved
// clear of the cover, a frame on the same screen that would hide its
// controls: as they are when clear of it; else into the part of the
// available area below, right of, above or left of the cover that keeps
// most of the window's size (then the shortest move; ties in that order),
// moved in as little as it takes and shrunk to that part if need be, never
// below minimum; as they are when no part holds the minimum.
QRect clearOf(const QRect &available, const QRect &cover, const QPoint &position,
              const QSize &size, const QMargins &frame = QMargins(),
              const QSize &minimum = QSize());

// The window covers the program's other windows while wantsOnTop() is
// true: the main window with the user's On Top, even while its actual state
// is off for a moment (it comes back on top when it is active again).
void coversWhenOnTop(QWidget *window, std::function<bool()> wantsOnTop);

// Each time the window is shown, moves it (and only if need be shrinks it)
// within the screen again: a window placed before any window of the program
// was shown could not know the frame the window manager adds, and the screen
// may have changed since. Once the window manager has framed it (the first
// showing of the program's first window), it is fitted again with its own
// frame. Then it is moved clear of a shown window that covers (see
// coversWhenOnTop), so that its title bar and tool bar stay in reach.
void keepWithinScreenOnShow(QWidget *window);

// fitContents, then resizes and moves the window to
// fitToScreen(position, size, window).
void apply(QWidget *window, const QPoint &position, const QSize &size);

// Shortens the window's long texts until the window's minimum width fits the
// available width of its screen: a text from the translations file can be
// thousands of characters, and Qt would otherwise make the window as wide as
// that text (up to 32,767 pixels), its controls out of reach. Buttons, check
// boxes, group titles and one-line labels wider than a common bound show
// their text cut with "…" and the whole text as tool tip; the bound is the
// widest that lets the window fit. A text set again later (a command that
// changes, a label given a new text) is shortened to the same bound, its
// tool tip following it. Nothing happens while the window
// fits or has no screen.
void fitContents(QWidget *window);

} // namespace WindowBounds
