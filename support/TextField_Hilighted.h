#pragma once

#include <QLineEdit>

// The program's single-line field: light green while it owns the keyboard
// focus, white otherwise; gaining the focus (also by a click) selects all
// of its text.
class TextField_Hilighted : public QLineEdit
{
    Q_OBJECT

public:
    explicit TextField_Hilighted(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyFocusColor(bool focused);

    bool m_selectAllOnPress = false;
};
