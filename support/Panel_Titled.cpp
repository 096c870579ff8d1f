#include "Panel_Titled.h"

#include "LiteralAmpersands.h"

#include <QGroupBox>
#include <QVBoxLayout>

QGroupBox *Panel_Titled::create(const QString &title, QWidget *parent)
{
    auto *panel = new QGroupBox(LiteralAmpersands::escaped(title), parent);
    // The title at the leading end of the top edge.
    panel->setAlignment(Qt::AlignLeading);
    panel->setFlat(false);
    new QVBoxLayout(panel);
    return panel;
}
