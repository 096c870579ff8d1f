#pragma once

#include <QColor>

class QWidget;

// The shared colours; each call gives a new opaque colour.
class Colors
{
public:
    Colors() = delete;

    static QColor getButtonColor() { return QColor(200, 200, 250); }
    static QColor getFocusColor() { return QColor(204, 255, 204); }
    static QColor getGreyColor() { return QColor(211, 211, 211); }
    static QColor getYellowColor() { return QColor(255, 255, 150); }

    // The focus colour rule: a field, area, list, tree or table shows the focus
    // colour as its background while it owns the keyboard focus, else white.
    static void applyFocusBackground(QWidget *widget, bool focused);
};
