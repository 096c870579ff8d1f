#include "Panel_Titled.h"

#include <QGroupBox>
#include <QVBoxLayout>

QGroupBox *Panel_Titled::create(const QString &title, QWidget *parent)
{
    // An "&" in the title shows as typed, not as a shortcut.
    QString shown = title;
    shown.replace(u'&', QStringLiteral("&&"));
    auto *panel = new QGroupBox(shown, parent);
    // The title at the leading end of the top edge.
    panel->setAlignment(Qt::AlignLeading);
    panel->setFlat(false);
    new QVBoxLayout(panel);
    return panel;
}
