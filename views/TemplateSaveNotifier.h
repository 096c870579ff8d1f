#pragma once

#include <QObject>

// The save queue's word to the GUI thread that it has reports to take.
// Emitted from the save thread; receivers connect queued (the default for
// a receiver on another thread).
class TemplateSaveNotifier final : public QObject
{
    Q_OBJECT

signals:
    void reportsReady();
};
