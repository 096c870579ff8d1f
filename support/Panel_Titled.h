#pragma once

#include <QString>

class QGroupBox;
class QWidget;

// Makes a titled group whose children stack vertically (a QVBoxLayout);
// the title sits at the leading end of its top edge. Callers add controls to
// its layout.
namespace Panel_Titled {

QGroupBox *create(const QString &title, QWidget *parent = nullptr);

} // namespace Panel_Titled
