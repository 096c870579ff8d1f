// A click on a node with 10 MB of content in a Template view read from its
// file, wired to the content pane as the main window does (show the node,
// then send the pane's text to the clipboard once more): the GUI thread's
// time from the mouse press to the clipboard holding the whole content and
// the window painted, against a floor timed by turns in the same run:
// QClipboard::setText of the same content plus one
// QPlainTextEdit::setPlainText of what the pane shows of it, and the paint.
#include "BenchApplication.h"
#include "BenchCompare.h"

#include "Comment.h"
#include "ContentPreview.h"
#include "ListSaverUTF8.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "ThinScrollPane.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype LINE_CHARS = 99; // and its line end: 100 bytes a line

// shape 0: "Big [" then lines of text, the last ending in "]" (a bracket
// comment over many lines); shape 1: "Big: " and one line of the whole
// content (the colon form).
QStringList templateLines(qsizetype bytes, int shape)
{
    QStringList lines{QStringLiteral("Short: text")};
    QString line;
    if (shape == 1) {
        line.reserve(bytes + 5);
        line += QStringLiteral("Big: ");
        for (qsizetype i = 0; i < bytes; ++i)
            line += QChar(char16_t(i % 7 == 6 ? u' ' : u'a' + i % 26));
        lines.append(line);
        return lines;
    }
    const qsizetype count = bytes / (LINE_CHARS + 1);
    lines.reserve(count + 2);
    for (qsizetype n = 0; n < count; ++n) {
        line = n == 0 ? QStringLiteral("Big [") : QString();
        while (line.size() < LINE_CHARS)
            line += QStringLiteral("word%1 ").arg((n * 13 + line.size()) % 1000);
        line.truncate(LINE_CHARS);
        if (n + 1 == count)
            line += u']';
        lines.append(line);
    }
    return lines;
}

struct Window
{
    Window(qsizetype bytes, int shape)
    {
        ListSaverUTF8().save(folder.filePath(QStringLiteral("big.txt")), templateLines(bytes, shape));
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder.path()}});
        view = new Template;
        comment = new Comment;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view->getScrollPane());
        layout->addWidget(new ThinScrollPane(comment));
        comment->addClipboardListener();
        // As the main window handles a selection.
        QObject::connect(view, &Tree_Displayable::nodeSelected, view, [this](Node_Markable *node) {
            view->scrollLeft();
            comment->setNode(node);
            comment->sendTextToClipboard();
        });
        window.resize(600, 500);
        window.show();
        view->loadTemplateUsingWorker(QStringLiteral("big"));
        Node_Markable *root = view->getRoot();
        shortNode = root->childAt(0);
        bigNode = root->childAt(1);
        content = bigNode->getLabelOrComment();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }
    ~Window() { TemplateSaveQueue::instance().waitUntilIdle(); }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    void click(const Node_Markable *node)
    {
        QWidget *viewport = view->viewport();
        const QPoint at = view->visualRect(view->getPathForNode(node)).center();
        const QPoint global = viewport->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
        QCoreApplication::processEvents();
    }

    QApplication &app = BenchApplication::instance(); // before any widget
    QTemporaryDir folder;
    QWidget window;
    Template *view = nullptr;
    Comment *comment = nullptr;
    Node_Markable *shortNode = nullptr;
    Node_Markable *bigNode = nullptr;
    QString content;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Arguments: the content's size in bytes, the shape (see templateLines).
void BM_SelectBigNode(benchmark::State &state)
{
    Window w(state.range(0), static_cast<int>(state.range(1)));
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString shown = ContentPreview::isNeeded(w.content) ? ContentPreview(w.content).text() : w.content;
    QPlainTextEdit floorEdit;
    floorEdit.resize(600, 250);
    floorEdit.show();
    BenchCompare::Times work;
    BenchCompare::Times floor;
    std::vector<double> workCpu;
    std::vector<double> workWall;
    std::vector<double> ratios;
    std::vector<double> pastes;
    double worstCpu = 0;
    double worstWall = 0;
    bool whole = true;
    for (auto _ : state) {
        w.click(w.shortNode);
        clipboard->clear();
        floorEdit.clear();
        const BenchCompare::Times f = BenchCompare::time([&] {
            clipboard->setText(w.content);
            floorEdit.setPlainText(shown);
            benchmark::DoNotOptimize(floorEdit.grab());
        });
        clipboard->clear();
        const BenchCompare::Times t = BenchCompare::time([&] {
            w.click(w.bigNode);
            benchmark::DoNotOptimize(w.window.grab());
        });
        // Reading the clipboard, as a paste does, outside the timing.
        QString pasted;
        pastes.push_back(BenchCompare::time([&] { pasted = clipboard->text(); }).cpu * 1e3);
        whole = whole && pasted == w.content;
        floor += f;
        work += t;
        workCpu.push_back(t.cpu * 1e3);
        workWall.push_back(t.wall * 1e3);
        ratios.push_back(t.cpu / f.cpu);
        worstCpu = std::max(worstCpu, t.cpu * 1e3);
        worstWall = std::max(worstWall, t.wall * 1e3);
        state.SetIterationTime(t.cpu);
    }
    if (!whole)
        state.SkipWithError("the clipboard does not hold the whole content");
    BenchCompare::report(state, floor, work);
    state.counters["median_cpu_ms"] = median(workCpu);
    state.counters["median_wall_ms"] = median(workWall);
    state.counters["median_ratio_cpu"] = median(ratios);
    state.counters["paste_cpu_ms"] = median(pastes);
    state.counters["first_cpu_ms"] = workCpu.empty() ? 0 : workCpu.front();
    state.counters["max_cpu_ms"] = worstCpu;
    state.counters["max_wall_ms"] = worstWall;
    state.counters["content_MB"] = double(w.content.size()) / 1e6;
}

} // namespace

BENCHMARK(BM_SelectBigNode)
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Args({1000000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
