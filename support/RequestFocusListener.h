#pragma once

#include <QObject>

class QWidget;

// Gives a widget the keyboard focus (within its window) whenever it is shown.
// With removeListener true it does so only once.
class RequestFocusListener final : public QObject
{
    Q_OBJECT

public:
    explicit RequestFocusListener(bool removeListener = true, QObject *parent = nullptr);

    // Watches the widget; the listener becomes the widget's child unless it
    // already has a parent.
    void install(QWidget *component);

    void ancestorAdded(QWidget *component);
    void ancestorMoved(QWidget *) {}
    void ancestorRemoved(QWidget *) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_removeListener;
};
