// Precompiled for the widget tests and their fixtures.
#include "pch_widgets.h"
#include <QSignalSpy>
#include <QtTest>
