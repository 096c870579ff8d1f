#pragma once

#include "Message.h"

// A Message that closes itself as soon as its window loses activation, so a
// click into any other window makes it go away. Clicks inside it keep it.
class Message_Escapable : public Message
{
    Q_OBJECT

public:
    Message_Escapable(QWidget *parent, const QString &text);
    Message_Escapable(QWidget *parent, const QString &title, const QString &text);
    Message_Escapable(QWidget *parent, const QString &title, const QStringList &lines);
    Message_Escapable(QWidget *parent, const QString &title, const QStringList &lines,
                      const QString &buttonString);

protected:
    void makeEscapable();
    bool event(QEvent *event) override;

private:
    bool m_escapable = false;
};
