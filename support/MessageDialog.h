#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QStyle>

class MessageText;
class QLabel;

// The program's modal information box and question: the style's icon, the
// text in a MessageText (wrapped to fit the screen, copied as it is), and
// standard buttons. Opened above every window of the program and active.
class MessageDialog final : public QDialog
{
    Q_OBJECT

public:
    MessageDialog(QStyle::StandardPixmap icon, QWidget *parent, const QString &title,
                  const QString &text, QDialogButtonBox::StandardButtons buttons);

    // The button Enter presses and the one Escape and the close control
    // count as (none: Escape gives NoButton).
    void setDefaultButton(QDialogButtonBox::StandardButton button);
    void setEscapeButton(QDialogButtonBox::StandardButton button);

    // Shows the box modal and waits; the button the user chose.
    QDialogButtonBox::StandardButton ask();

    QStyle::StandardPixmap icon() const { return m_icon; }
    QString text() const;
    MessageText *messageText() const { return m_text; }
    QAbstractButton *button(QDialogButtonBox::StandardButton which) const;

    // The icon beside a dialog's text, at the style's message-box size.
    static QLabel *createIconLabel(QStyle::StandardPixmap icon, QWidget *dialog);

private:
    QStyle::StandardPixmap m_icon;
    MessageText *m_text = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QDialogButtonBox::StandardButton m_escape = QDialogButtonBox::NoButton;
    QDialogButtonBox::StandardButton m_chosen = QDialogButtonBox::NoButton;
};
