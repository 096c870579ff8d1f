/*
 * Builds the help menu's two boxes from LabelHandler texts and shows them through the Prompter
 * singleton. The about box is a non-modal message window whose opened callback attaches an
 * AboutBoxBinding. That binding is a QObject child of the box and filters events on both the box
 * and its owner window. It closes the box on a bare Escape or when the owner is hidden by the
 * program, and deletes the box when the owner is destroyed. The runtime box is a plain information
 * box naming the Qt version in use.
 */
#include "AboutBrindlow.h"

#include "LabelHandler.h"
#include "Prompter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

namespace {

// Ties an about box to the main window: Escape closes it, and it closes
// (deleting itself) when that window closes or goes away, so none is left
// over at exit.
class AboutBoxBinding final : public QObject
{
public:
    // Parenting the binding to the box means deleting the box also deletes the binding and its
    // filters.
    AboutBoxBinding(QWidget *box, QWidget *owner)
        : QObject(box), m_box(box), m_owner(owner)
    {
        box->installEventFilter(this);
        if (owner) {
            owner->installEventFilter(this);
            // The box is the connection's context, so once the box is gone the connection is
            // dropped and the lambda cannot delete it a second time.
            connect(owner, &QObject::destroyed, box, [box] { delete box; });
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Only Escape with no modifier closes the box; returning true consumes the key.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                m_box->close();
                return true;
            }
        } else if (watched == m_owner && event->type() == QEvent::Hide && !event->spontaneous()) {
            // Closed (a minimised window hides spontaneously, if at all).
            m_box->close();
        }
        // Every other event, including the owner's hide, is passed on unchanged, so the owner
        // still hides as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_box;
    // A QPointer, because the owner window can be destroyed before the box; it then reads null and
    // no longer matches watched.
    QPointer<QWidget> m_owner;
};

} // namespace

QStringList AboutBrindlow::getArray()
{
    return {
        LabelHandler::get("fb"),
        LabelHandler::get("ad"),
        LabelHandler::get("fc") + QLatin1Char(' ') + LabelHandler::get("aj"),
        LabelHandler::get("fd") + QLatin1Char(' ') + LabelHandler::get("af"),
        LabelHandler::get("gs"),
    };
}

void AboutBrindlow::showAboutMessage(QWidget *parent)
{
    Prompter::MessageWindow window;
    window.parent = parent;
    window.singleText = false;
    window.lines = getArray();
    // Uses the top-level window rather than parent itself, held by QPointer so the later callback
    // sees null if that window has gone.
    QPointer<QWidget> owner = parent ? parent->window() : nullptr;
    window.opened = [owner](QWidget *box) {
        // Without a box there is nothing to bind.
        if (box)
            new AboutBoxBinding(box, owner);
    };
    Prompter::instance()->showMessageWindow(window);
}

QString AboutBrindlow::getRuntimeText()
{
    // qVersion() reports the Qt library loaded at run time, not the one the program was built
    // with.
    return LabelHandler::get("fa") + QStringLiteral(": ") + QString::fromLatin1(qVersion());
}

void AboutBrindlow::showAboutRuntimeMessage(QWidget *parent)
{
    Prompter::instance()->showInformation(parent, getRuntimeText());
}
