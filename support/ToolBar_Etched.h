#pragma once

class QAction;
class QToolBar;
class QToolButton;
class QWidget;

// Makes a horizontal tool bar with an etched frame that cannot be moved or
// dragged off its window.
namespace ToolBar_Etched {

QToolBar *create(QWidget *parent = nullptr);

// Adds the command as a compact button (the look of Button_Tiny) that the
// bar makes itself. When the bar has no room for it, its extension button
// still offers the command: a bar outside a main window lists it in the
// extension's menu, which Qt fills with commands only, never with buttons
// added as widgets. Null for a missing bar or command.
QToolButton *addCommand(QToolBar *bar, QAction *command);
// The same for an on/off command: a compact toggle (the look of
// Button_Toggle).
QToolButton *addToggle(QToolBar *bar, QAction *command);

// Lets the bar fold its first button too. Qt's tool bar always places its
// first item, squeezed to whatever width the bar has, so a bar narrower than
// its first button draws that button cut off. This puts an empty item of no
// width in front: that one is always placed, and every button is then either
// shown whole or offered by the extension button. Call it once, on a bar that
// is not in a main window.
void letFirstButtonFold(QToolBar *bar);

} // namespace ToolBar_Etched
