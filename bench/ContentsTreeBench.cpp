// The contents tree with 5,000 entries on four levels (with level gaps, so
// fillers too): building the working copy from the document's entries,
// flattening it back, the whole write-back into the document, and filling
// the contents page's tree view (offscreen platform).
//
//   contents_tree_bench

#include "editor/ContentsTree.h"
#include "editor/window/ContentsPage.h"
#include "editor/window/QuillmarkAppMain.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int Entries = 5000;

// Levels 1, 2, 3, 4, 2, 4 (a gap), ... with links to half of 1,000 topics
// and a dangling link now and then.
std::unique_ptr<TQuillmarkDoc> MakeDocument()
{
    auto doc = std::make_unique<TQuillmarkDoc>();
    for (int i = 0; i < 1000; ++i)
        doc->Topics()->Add()->SetTopicID(10 * (i + 1));
    constexpr int levels[] = {1, 2, 3, 4, 2, 4};
    TQMContentsItems &contents = *doc->Contents();
    contents.BeginUpdate();
    for (int i = 0; i < Entries; ++i) {
        TQMContentsItem *item = contents.Add();
        item->SetLevel(levels[i % 6]);
        item->SetTitle(QStringLiteral("Entry %1").arg(i));
        if (i % 2)
            item->SetLink(QStringLiteral("Quill%1").arg(i % 97 == 1 ? 7 : 10 * (i % 1000 + 1)));
    }
    contents.EndUpdate();
    return doc;
}

void BM_BuildTree(benchmark::State &state)
{
    const auto doc = MakeDocument();
    TContentsTree tree;
    for (auto _ : state)
        tree.Build(*doc->Contents());
    state.counters["nodes"] = double(tree.Nodes().size());
}

void BM_FlattenTree(benchmark::State &state)
{
    const auto doc = MakeDocument();
    TContentsTree tree;
    tree.Build(*doc->Contents());
    for (auto _ : state) {
        TQMContentsItems items;
        tree.FlattenInto(items);
        benchmark::DoNotOptimize(items.Count());
    }
}

void BM_WriteBack(benchmark::State &state)
{
    const auto doc = MakeDocument();
    TContentsTree tree;
    tree.Build(*doc->Contents());
    for (auto _ : state)
        tree.WriteBack(*doc);
}

// Through the main window, so the page draws with the document's fonts.
void BM_FillContentsPage(benchmark::State &state)
{
    const QTemporaryDir dir;
    TfrmQuillmarkAppMain window(dir.filePath(QStringLiteral("QMTPreferences.txt")));
    window.Doc()->Assign(MakeDocument().get());
    TContentsPage &page = *window.ContentsPage();
    for (auto _ : state)
        page.RefreshView(*window.Doc());
    window.Doc()->SetModified(false);
}

} // namespace

BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlattenTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillContentsPage)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
