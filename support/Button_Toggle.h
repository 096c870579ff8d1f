#pragma once

#include <QToolButton>

class QAction;

// A compact toggle button in the button colour, built from a checkable
// command object, with no margins.
class Button_Toggle : public QToolButton
{
    Q_OBJECT

public:
    explicit Button_Toggle(QAction *action, QWidget *parent = nullptr);

    void makeTiny();
};
