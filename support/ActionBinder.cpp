#include "ActionBinder.h"

#include <QAbstractButton>
#include <QAction>

namespace {

// What QAction gives as tool tip when none was set: its text without the
// mnemonic marks and a trailing ellipsis.
QString derivedToolTip(const QAction *action)
{
    const QString text = action->iconText();
    QString stripped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            ++i;
            if (i == text.size())
                break;
        }
        stripped += text.at(i);
    }
    if (stripped.endsWith(QStringLiteral("...")))
        stripped.chop(3);
    else if (stripped.endsWith(QChar(0x2026)))
        stripped.chop(1);
    return stripped;
}

void copyLook(QAbstractButton *button, const QAction *action)
{
    button->setText(action->text());
    // A command without a tool tip gives its button none.
    const QString tip = action->toolTip();
    button->setToolTip(tip == derivedToolTip(action) ? QString() : tip);
    button->setEnabled(action->isEnabled());
}

} // namespace

void ActionBinder::bind(QAbstractButton *button, QAction *action)
{
    if (!button || !action)
        return;
    copyLook(button, action);
    QObject::connect(action, &QAction::changed, button, [button, action] { copyLook(button, action); });
    // clicked comes after the button took its new state, and only from the
    // user (or click()): setChecked by the program runs nothing.
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}
