// Precompiled for the QtCore-only tests and their shared helpers. Most test
// sources include the whole <QtTest> module, the largest part of their parse.
#include "pch_core.h"
#include <QSignalSpy>
#include <QtTest>
