// Precompiled for the widget layers (support, views, shell).
#include "pch_core.h"
#include <QAction>
#include <QApplication>
#include <QWidget>
