#pragma once

#include <QToolButton>

class QAction;

// A compact push button in the button colour, with no margins, so it is only
// as large as its text or icon.
class Button_Tiny : public QToolButton
{
    Q_OBJECT

public:
    // Shows the text ("&" shows as typed).
    explicit Button_Tiny(const QString &text, QWidget *parent = nullptr);
    // Text, icon, tool tip and command from the action.
    explicit Button_Tiny(QAction *action, QWidget *parent = nullptr);

    void makeTiny();

    // The compact look shared by every small button: no margins, the button
    // colour as background.
    static void applyTinyLook(QToolButton *button);
};
