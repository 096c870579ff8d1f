#pragma once

class QToolBar;
class QWidget;

// Makes a horizontal tool bar with an etched frame that cannot be moved or
// dragged off its window.
namespace ToolBar_Etched {

QToolBar *create(QWidget *parent = nullptr);

} // namespace ToolBar_Etched
