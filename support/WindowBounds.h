#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where a window goes whose bounds come from the settings. The stored
// position and size are used as they stand (an off-screen or negative
// position included), with two limits: the size is never larger than the
// available area of the screen the window lands on (a stored width of
// 2147483647 would otherwise ask the window system for gigabytes), and the
// position is kept within +-MAX_POSITION so that the window's edges can be
// computed without overflowing.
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

// The stored bounds made safe for that screen: the position within
// +-MAX_POSITION, the width and height within 0 .. the screen's available
// width and height. Without a screen only the position is limited and the
// size is kept within 0 .. MAX_POSITION.
QRect fitToScreen(const QPoint &position, const QSize &size, const QScreen *screen);

// The same on the screen the window lands on (screenFor).
QRect fitToScreen(const QPoint &position, const QSize &size, const QWidget *window);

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
