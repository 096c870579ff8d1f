#pragma once

#include <QString>

// Texts of buttons, actions, menus and group titles: Qt reads an "&" there as
// the mark of a shortcut letter and hides it. The program's texts carry no
// such marks, so every "&" is doubled and shows as typed ("C & C").
namespace LiteralAmpersands {

QString escaped(const QString &text);

} // namespace LiteralAmpersands
