#pragma once

class QAbstractButton;
class QAction;

// Qt builds a tool button from a QAction (setDefaultAction) but has no such
// thing for check boxes and radio buttons. bind() makes such a button offer
// the command: it shows the command's text (an "&" that the command shows
// as typed stays so), tool tip and enabled state, follows later changes of
// them, and each click runs the command once, after the button
// has taken its new state, so the command reads the button it came from.
// The button's checked state stays the button's own.
namespace ActionBinder {

void bind(QAbstractButton *button, QAction *action);

} // namespace ActionBinder
