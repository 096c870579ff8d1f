// Peak memory of loading and showing a Template in the Template view, above
// the same program showing an empty Template. Not a timed test: run it by
// hand (see README.md).
//
//   brindlow_peakmem [lines] [nested|flat|mixed]
//
// writes the Template once, then runs itself twice, once loading an empty
// Template and once the generated one, each in a fresh process, and prints
// the peak resident set sizes (VmHWM), their difference and its ratio to
// the file's size, the heap the loaded view holds per node, and, from a
// third run without a view, the heap of the tree alone.
#include "CorpusGenerator.h"

#include "ListLoaderUTF8.h"
#include "Prefs.h"
#include "Template.h"
#include "ThinScrollPane.h"
#include "TreeMaker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 heapInUse()
{
#ifdef __GLIBC__
    return qint64(mallinfo2().uordblks);
#else
    return -1;
#endif
}

// One measurement: show the view, load the named Template, paint it.
int child(int argc, char **argv, const QString &folder, const QString &name)
{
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
    pane->grab();
    const qint64 heapBefore = heapInUse();
    if (!view->loadTemplateUsingWorker(name))
        return 1;
    pane->grab();
    QCoreApplication::processEvents();
    const qint64 heapAfter = heapInUse();
    std::printf("hwm_kb=%lld rss_kb=%lld tree_heap=%lld nodes=%d\n", (long long)statusKb("VmHWM"),
                (long long)statusKb("VmRSS"), (long long)(heapAfter - heapBefore),
                view->getRoot()->nodeCount() - 1);
    return 0;
}

// The tree alone, read and built as the view's load worker does, without a
// view: the heap it holds.
int treeOnly(const QString &file)
{
    const qint64 heapBefore = heapInUse();
    TreeMaker maker;
    maker.begin(QStringLiteral("big.txt"));
    ListLoaderUTF8().load(file, [&maker](QStringView line) {
        maker.addLine(line);
        return true;
    });
    const std::unique_ptr<Node_Markable> root = maker.takeTree();
    std::printf("tree_heap=%lld nodes=%d\n", (long long)(heapInUse() - heapBefore), root->nodeCount() - 1);
    return 0;
}

struct Sample
{
    qint64 hwmKb = -1;
    qint64 rssKb = -1;
    qint64 treeHeap = -1;
    qint64 nodes = -1;
};

Sample measure(const QString &self, const QStringList &arguments)
{
    QProcess process;
    process.start(self, arguments);
    process.waitForFinished(-1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const auto value = [&out](const QString &key) {
        const QRegularExpressionMatch match = QRegularExpression(key + QStringLiteral("=(-?\\d+)")).match(out);
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    };
    return {value(QStringLiteral("hwm_kb")), value(QStringLiteral("rss_kb")), value(QStringLiteral("tree_heap")),
            value(QStringLiteral("nodes"))};
}

// The smallest of three runs of each: other programs on the machine can
// only add to a process's pages, never take from them.
Sample smallest(const QString &self, const QString &folder, const QString &name)
{
    Sample best;
    for (int i = 0; i < 3; ++i) {
        const Sample s = measure(self, {QStringLiteral("--child"), folder, name});
        if (best.hwmKb < 0 || (s.hwmKb >= 0 && s.hwmKb < best.hwmKb))
            best = s;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--tree") == 0)
        return treeOnly(QString::fromLocal8Bit(argv[2]));

    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QByteArray shapeName = argc > 2 ? QByteArray(argv[2]) : QByteArray("nested");
    const int shape = shapeName == "flat"    ? CorpusGenerator::Flat
                      : shapeName == "mixed" ? CorpusGenerator::Mixed
                                             : CorpusGenerator::Nested;
    QTemporaryDir folder;
    QFile empty(folder.filePath(QStringLiteral("empty.txt")));
    QFile big(folder.filePath(QStringLiteral("big.txt")));
    const QByteArray bytes = CorpusGenerator::fileBytes(CorpusGenerator::lines(shape, lines));
    if (!empty.open(QIODevice::WriteOnly) || !big.open(QIODevice::WriteOnly) || big.write(bytes) != bytes.size())
        return 1;
    empty.close();
    big.close();

    const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    const Sample base = smallest(self, folder.path(), QStringLiteral("empty"));
    const Sample loaded = smallest(self, folder.path(), QStringLiteral("big"));
    if (base.hwmKb < 0 || loaded.hwmKb < 0) {
        std::fprintf(stderr, "a measuring run failed\n");
        return 1;
    }
    const Sample tree = measure(self, {QStringLiteral("--tree"), big.fileName()});
    const double fileMb = double(bytes.size()) / (1024 * 1024);
    const double extraMb = double(loaded.hwmKb - base.hwmKb) / 1024;
    std::printf("shape %s, %d lines, file %.2f MB, %lld nodes\n", shapeName.constData(), lines, fileMb,
                (long long)loaded.nodes);
    std::printf("peak RSS: empty Template %.1f MB, loaded %.1f MB, above empty %.1f MB = %.2f x the file\n",
                double(base.hwmKb) / 1024, double(loaded.hwmKb) / 1024, extraMb, extraMb / fileMb);
    std::printf("after the load: RSS above empty %.1f MB = %.2f x the file; heap held by the tree %.1f MB, "
                "%.0f bytes per node\n",
                double(loaded.rssKb - base.rssKb) / 1024, double(loaded.rssKb - base.rssKb) / 1024 / fileMb,
                double(loaded.treeHeap) / (1024 * 1024), double(loaded.treeHeap) / double(qMax<qint64>(1, loaded.nodes)));
    std::printf("the tree alone, without a view: heap %.1f MB = %.2f x the file, %.0f bytes per node\n",
                double(tree.treeHeap) / (1024 * 1024), double(tree.treeHeap) / (1024 * 1024) / fileMb,
                double(tree.treeHeap) / double(qMax<qint64>(1, tree.nodes)));
    return 0;
}
