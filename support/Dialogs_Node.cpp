#include "Dialogs_Node.h"

#include "NodeTextRule.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace {

// Ctrl+Return and Ctrl+Enter (main or keypad key) in the area accept the
// box that shows it. Return alone stays a line break in the text.
class OkOnCtrlReturn final : public QObject
{
public:
    explicit OkOnCtrlReturn(QWidget *area)
        : QObject(area), m_area(area)
    {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_area && event->type() == QEvent::KeyPress
            && isCtrlReturn(*static_cast<QKeyEvent *>(event))) {
            if (auto *box = qobject_cast<QDialog *>(m_area->window())) {
                box->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isCtrlReturn(const QKeyEvent &key)
    {
        const bool enterKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        return enterKey && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    }

    QWidget *m_area;
};

} // namespace

Dialogs_Node::Dialogs_Node()
{
    if (TextArea_Hilighted *area = getTextArea())
        new OkOnCtrlReturn(area);
}

QString Dialogs_Node::filterText(const QString &text) const
{
    return NodeTextRule::typedText(text);
}
