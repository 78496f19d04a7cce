// The Topics page on a large project: filling the topic list, one keystroke
// in the search box, choosing a topic (the previous one's typed text written
// back, the new one shown with its properties) and pushing an undo snapshot.
//
//   generate_project big.qmp && topics_page_bench big.qmp

#include "editor/TopicEdits.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/TopicsPage.h"
#include "richtext/RichTextView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QString g_project;
TfrmQuillmarkAppMain *g_window = nullptr;

// Bytes the allocator has handed out and not got back.
double AllocatedBytes()
{
    return double(mallinfo2().uordblks);
}

void BM_FillTopicList(benchmark::State &state)
{
    TTopicsPage *page = g_window->TopicsPage();
    for (auto _ : state)
        page->RefreshView(*g_window->Doc());
    state.counters["entries"] = page->lbTopics()->count();
}

void BM_SearchKeystroke(benchmark::State &state)
{
    QLineEdit *search = g_window->TopicsPage()->edSearch();
    int i = 0;
    for (auto _ : state)
        search->setText(QString::number(10000 + 37 * (i++ % 400)));
}

// state.range(0): the project's undo stack size; with 0 no snapshot is taken.
void BM_ChooseTopic(benchmark::State &state)
{
    g_window->Doc()->SetUndoStackSize(int(state.range(0)));
    TTopicsPage *page = g_window->TopicsPage();
    const int count = g_window->Doc()->Topics()->Count();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A keystroke's worth of typing, so the choice writes it back.
        page->reTopicText()->insertPlainText(QStringLiteral("x"));
        state.ResumeTiming();
        page->GoToTopic((1 + 7919 * i++) % count);
    }
    state.counters["topic_bytes"] = double(g_window->Doc()->Topics()->Items(1)->Text()->Text().size());
}

void BM_PushSnapshot(benchmark::State &state)
{
    TAppMainModel &model = g_window->Model();
    model.Doc()->SetUndoStackSize(64);
    model.UndoStack().Clear();
    const double before = AllocatedBytes();
    for (auto _ : state)
        PushTopicSnapshot(model);
    state.counters["MB_per_snapshot"] =
        (AllocatedBytes() - before) / 1e6 / double(std::max<int64_t>(1, state.iterations()));
    model.UndoStack().Clear();
}

BENCHMARK(BM_FillTopicList)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_ChooseTopic)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_PushSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: topics_page_bench PROJECT.qmp (make one with generate_project)\n");
        return 2;
    }
    g_project = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir dir;
    TfrmQuillmarkAppMain window(dir.filePath(QStringLiteral("prefs.txt")));
    window.OnShowError = [](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); };
    window.OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::No; };
    window.show();
    if (!window.Model().OpenFile(g_project))
        return 1;
    QApplication::processEvents();
    window.TopicsPage()->GoToTopic(0);
    g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.Doc()->SetModified(false);
    return 0;
}
