// The first save after opening a Template, in a fresh process (a cold
// allocator, as at a user's first edit), or its floor: a QSaveFile of the
// same bytes in a process set up the same way. Each run measures one of the
// two once and prints its figures; BM_FirstSaveCold (bench_FirstSave.cpp)
// runs it many times, the two by turns.
//
//   brindlow_firstsave --work  folder name
//   brindlow_firstsave --floor folder name bytes-file
//
// Both show a Template view (offscreen) and load folder/name.txt into it.
// --work then saves the tree as every edit does (the snapshot on the GUI
// thread, the write on the save queue) and waits until the file is in
// place; --floor writes the bytes of bytes-file into folder/floor.txt;
// --parts times the snapshot, the write alone and the queue's first use.
#include "IndentedLines.h"
#include "Normalizer.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "ThinScrollPane.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const QByteArray mode = argv[1];
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    QTemporaryDir home; // nothing of this run reaches the real home
    qputenv("HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder}});
    auto *view = new Template;
    std::unique_ptr<ThinScrollPane> pane(view->getScrollPane());
    pane->resize(600, 800);
    pane->show();
    if (!view->loadTemplateUsingWorker(name))
        return 1;
    pane->grab();
    QCoreApplication::processEvents();

    if (mode == "--work") {
        const double wall0 = wallMs();
        const double cpu0 = threadCpuMs();
        const long faults0 = threadFaults();
        // Template::saveTreeUsingWorker, with the future kept: the snapshot
        // on this thread, the write on the queue's.
        QFuture<bool> saved = TemplateSaveQueue::instance().enqueue(folder + QLatin1Char('/') + name + QStringLiteral(".txt"),
                                                                    Normalizer().indentedLines(view->getRoot()));
        const double guiCpu = threadCpuMs() - cpu0;
        const double guiWall = wallMs() - wall0;
        const long guiFaults = threadFaults() - faults0;
        // The file in place and the result known.
        if (!saved.result())
            return 1;
        const double wall = wallMs() - wall0;
        TemplateSaveQueue::instance().waitUntilIdle();
        std::printf("wall_ms=%.3f gui_wall_ms=%.3f gui_cpu_ms=%.3f gui_faults=%ld\n", wall, guiWall, guiCpu,
                    guiFaults);
        return 0;
    }
    if (mode == "--parts") {
        // The snapshot alone, then the queue's first use with an empty one.
        double cpu0 = threadCpuMs();
        double wall0 = wallMs();
        IndentedLines lines = Normalizer().indentedLines(view->getRoot());
        const double snapshotCpu = threadCpuMs() - cpu0;
        const double snapshotWall = wallMs() - wall0;
        wall0 = wallMs();
        TemplateSaveQueue::writeTemplate(folder + QStringLiteral("/parts.txt"), lines);
        const double writeWall = wallMs() - wall0;
        std::printf("write_wall_ms=%.3f ", writeWall);
        cpu0 = threadCpuMs();
        wall0 = wallMs();
        TemplateSaveQueue::instance().enqueue(folder + QStringLiteral("/parts.txt"), IndentedLines());
        const double queueCpu = threadCpuMs() - cpu0;
        const double queueWall = wallMs() - wall0;
        TemplateSaveQueue::instance().waitUntilIdle();
        std::printf("snapshot_wall_ms=%.3f snapshot_cpu_ms=%.3f queue_wall_ms=%.3f queue_cpu_ms=%.3f lines=%lld\n",
                    snapshotWall, snapshotCpu, queueWall, queueCpu, (long long)lines.size());
        return 0;
    }
    if (mode == "--floor" && argc >= 5) {
        QFile in(QString::fromLocal8Bit(argv[4]));
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = in.readAll();
        const double wall0 = wallMs();
        QSaveFile out(folder + QStringLiteral("/floor.txt"));
        const bool ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
        const double wall = wallMs() - wall0;
        if (!ok)
            return 1;
        std::printf("wall_ms=%.3f\n", wall);
        return 0;
    }
    return 2;
}
