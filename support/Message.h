#pragma once

#include <QDialog>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QWidget;

// The program's own light message window: not modal, owned by the window of
// the component it is placed over (none: ownerless), one text or several
// centred lines, optionally one button that closes it. Every
// constructor builds the window and shows it; the window deletes itself when
// it is closed, so callers write `new Message(...)` and keep nothing.
// Windows opened for the user go through Prompter::showMessageWindow, so a
// test can see the request without a window.
class Message : public QDialog
{
    Q_OBJECT

public:
    // One text, no title.
    Message(QWidget *parent, const QString &text);
    // One text with a title (empty: none).
    Message(QWidget *parent, const QString &title, const QString &text);
    // Several lines, one centred label each.
    Message(QWidget *parent, const QString &title, const QStringList &lines);
    // Several lines and a button (empty text: no button) that closes the window.
    Message(QWidget *parent, const QString &title, const QStringList &lines,
            const QString &buttonString);
    ~Message() override;

    QString title() const { return m_title; }
    QString buttonString() const { return m_buttonString; }
    // The component it was placed over (its window owns the message).
    QWidget *placementParent() const { return m_placementParent; }
    // The button, nullptr when the window has none.
    QAbstractButton *button() const { return m_button; }
    // The message labels, in order.
    QList<QLabel *> labels() const { return m_labels; }
    // The lines as given (the labels may hold added break points), one per
    // line: what Ctrl+C copies.
    QString text() const { return m_lines.join(u'\n'); }

protected:
    // The window has no key binding: Escape does not close it. Ctrl+C
    // copies its text.
    void keyPressEvent(QKeyEvent *event) override;

    void addButton();
    static QMargins createBorder_Message();
    static QMargins createBorder_PanelMulti();
    static QMargins createBorder_PanelSingle();
    QList<QLabel *> createMessage_Multi(const QStringList &lines);
    QLabel *createMessage_Single(const QString &text);
    static Qt::Alignment getHorizontalAlignment();
    void makeMessageComponent_Multi(const QStringList &lines);
    void makeMessageComponent_Single(const QString &text);
    QWidget *makeMessagePanel_Multi(const QList<QLabel *> &labels);
    QWidget *makeMessagePanel_Single(QLabel *label);
    void setDefaults();

private:
    void placeWindow();

    QString m_title;
    QString m_buttonString;
    QPointer<QWidget> m_placementParent;
    QAbstractButton *m_button = nullptr;
    QList<QLabel *> m_labels;
    QStringList m_lines;
};
