/*
 * Builds a modal question box from a style icon, a text and a set of standard buttons, and reports
 * which button ended it. Each button click stores its standard button and accepts the dialog. ask
 * clears the stored answer, runs the dialog, and returns the escape button instead when the dialog
 * is rejected.
 */
#include "MessageDialog.h"

#include "MessageText.h"
#include "ScreenFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MessageDialog::MessageDialog(QStyle::StandardPixmap icon, QWidget *parent, const QString &title,
                             const QString &text, QDialogButtonBox::StandardButtons buttons)
    : QDialog(parent), m_icon(icon)
{
    setWindowTitle(title);
    QLabel *iconLabel = createIconLabel(icon, this);
    m_text = new MessageText(text, this);
    m_text->takeCopyKeysOf(this);
    m_buttons = new QDialogButtonBox(buttons, this);
    // Every button accepts, Cancel and No included, so the answer lies in m_chosen and not in the
    // accept or reject result.
    connect(m_buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton *clicked) {
        m_chosen = m_buttons->standardButton(clicked);
        accept();
    });

    auto *row = new QHBoxLayout;
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    row->addSpacing(8);
    row->addWidget(m_text, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(m_buttons);
    // Enter answers as the toolkit's message box does: OK, else Yes.
    for (const QDialogButtonBox::StandardButton which : {QDialogButtonBox::Ok, QDialogButtonBox::Yes}) {
        // Only the first of Ok and Yes that is present becomes the default; with neither, no
        // default is set here.
        if (m_buttons->button(which)) {
            setDefaultButton(which);
            break;
        }
    }

    ScreenFit::fitText(m_text, this, 2 * iconLabel->sizeHint().width());
}

void MessageDialog::setDefaultButton(QDialogButtonBox::StandardButton which)
{
    // Only push buttons can be default. The button also takes focus so that the keyboard acts on
    // it at once.
    if (auto *push = qobject_cast<QPushButton *>(m_buttons->button(which))) {
        push->setDefault(true);
        push->setFocus();
    }
}

void MessageDialog::setEscapeButton(QDialogButtonBox::StandardButton which)
{
    m_escape = which;
}

QDialogButtonBox::StandardButton MessageDialog::ask()
{
    // Cleared so that an answer from an earlier run cannot carry into this one.
    m_chosen = QDialogButtonBox::NoButton;
    ScreenFit::showInFront(this);
    // Escape and the close control reject: they count as the escape button.
    if (exec() != QDialog::Accepted)
        return m_escape;
    return m_chosen;
}

QString MessageDialog::text() const
{
    return m_text->text();
}

QAbstractButton *MessageDialog::button(QDialogButtonBox::StandardButton which) const
{
    return m_buttons->button(which);
}

QLabel *MessageDialog::createIconLabel(QStyle::StandardPixmap icon, QWidget *dialog)
{
    auto *label = new QLabel(dialog);
    // The icon's edge comes from the style's message box icon metric, so the pixmap is a square of
    // that size.
    const int extent = dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, dialog);
    label->setPixmap(dialog->style()->standardIcon(icon, nullptr, dialog).pixmap(extent, extent));
    label->setAlignment(Qt::AlignTop);
    return label;
}
