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

} // namespace ToolBar_Etched
