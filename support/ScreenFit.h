#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Keeps the program's dialogs and messages within the screen they open on:
// long names and paths wrap instead of widening the window past its edge.
namespace ScreenFit {

// The text with a zero-width space after every `run` characters of a run
// that has no space or other break, so a label can wrap a long name or path
// anywhere. For display only: the text the program keeps is unchanged.
QString breakable(const QString &text, int run = 20);

// The available area of the screen the window opens on: that of the
// widget's window (or its parent's), else the primary screen.
QRect availableArea(const QWidget *widget);

// The widest a window may be there.
int widestWindow(const QWidget *widget);

// A plain-text label whose one line would be wider than width shows its
// text breakable and word-wrapped, at most that wide.
void wrapWithin(QLabel *label, int width);

// A top-level window is at most as wide as its screen's available area;
// one that is wider now is narrowed.
void capWidth(QWidget *window);

} // namespace ScreenFit
