#pragma once

#include <QRect>
#include <QString>

#include <functional>

class MessageText;
class QLabel;
class QWidget;

// Keeps the program's dialogs and messages within the screen they open on:
// long names and paths wrap instead of widening the window past its edge.
namespace ScreenFit {

// The text with a zero-width space after every `run` characters of a run
// that has no space or other break, so a label can wrap a long name or path
// anywhere. For display only, in labels that can't be selected: a text the
// user may select and copy goes in a MessageText instead.
QString breakable(const QString &text, int run = 20);

// A long text for a message: whole when it has at most 2 * keep characters;
// else its start, "…", and the part the message is about: around the
// character at focus, or (focus -1) the end, where a refused node text's
// trouble lies (the text after its "]", the "]" it lacks). *shortened tells
// whether anything was left out. A surrogate pair stays whole.
QString excerpt(const QString &text, qsizetype focus = -1, int keep = 150,
                bool *shortened = nullptr);

// The available area of the screen the window opens on: that of the
// widget's window (or its parent's), else the primary screen.
QRect availableArea(const QWidget *widget);

// The widest a window may be there.
int widestWindow(const QWidget *widget);

// A plain-text label (one that can't be selected) whose one line would be
// wider than width shows its text breakable and word-wrapped, at most that
// wide; its accessible name stays the text itself.
void wrapWithin(QLabel *label, int width);

// A top-level window is at most as wide as its screen's available area;
// one that is wider now is narrowed.
void capWidth(QWidget *window);

// A dialog's text as wide as its longest line, at most as wide as the screen
// allows beside `besides` pixels of other controls, and at most three
// quarters of the screen's height (longer text scrolls).
void fitText(MessageText *text, const QWidget *window, int besides);

// Every message, question and dialog opens above every window of the program
// and active. While a window of the program stays on top (the main window
// with On Top on, the search window), the dialog gets the same hint before it
// shows: a window manager keeps an ordinary window, even one owned by
// another window, below every window that stays on top. The other windows'
// own state is left as the user set it.
void keepAboveProgram(QWidget *dialog);

// keepAboveProgram, and once the dialog shows: raised and activated.
void showInFront(QWidget *dialog);

// Runs the action each time the window is shown, once per name however often
// it is asked.
void onEachShow(QWidget *window, const QString &name, std::function<void()> action);

} // namespace ScreenFit
