// The editor's file commands on a large project, beside what qmtool does
// with the same file: loading into a document against opening in the window
// (scratch load, take-over, every page refilled), and writing the document
// against the window's Save (backup copy, save file, side file).
//
//   generate_project big.qmp && editor_bench big.qmp

#include "editor/ProjectFiles.h"
#include "editor/window/QuillmarkAppMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Absolute path of the project given on the command line, set in main before any benchmark runs.
QString g_project;
// Points at main's temporary directory, which lives until main returns, so each benchmark can put
// its preferences and save targets there.
QTemporaryDir *g_dir = nullptr;

// Builds a main window whose preferences live in the temporary directory; errors go to stderr and
// every save question is answered No, so New and OpenFile never wait on a dialog.
std::unique_ptr<TfrmQuillmarkAppMain> Window()
{
    auto window = std::make_unique<TfrmQuillmarkAppMain>(g_dir->filePath(QStringLiteral("prefs.txt")));
    window->OnShowError = [](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); };
    window->OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::No; };
    return window;
}

void BM_LoadDocument(benchmark::State &state)
{
    for (auto _ : state) {
        auto doc = std::make_unique<TQuillmarkDoc>();
        doc->LoadFromFile(g_project);
        benchmark::DoNotOptimize(doc->Topics()->Count());
        // The document is freed with timing paused, so only the load is measured.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_OpenInWindow(benchmark::State &state)
{
    auto window = Window();
    window->show();
    for (auto _ : state) {
        window->Model().OpenFile(g_project);
        // Processing events lets the page refills queued by the open count towards the time.
        QApplication::processEvents();
        state.PauseTiming();
        // Back to an empty document outside the timing, so each open starts from the same state.
        window->Model().New();
        state.ResumeTiming();
    }
}

void BM_SaveDocument(benchmark::State &state)
{
    TQuillmarkDoc doc;
    doc.LoadFromFile(g_project);
    const QString target = g_dir->filePath(QStringLiteral("document.qmp"));
    for (auto _ : state)
        doc.SaveToFile(target);
}

void BM_SaveFromWindow(benchmark::State &state)
{
    const QString target = g_dir->filePath(QStringLiteral("window.qmp"));
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(target);
    QFile::copy(g_project, target);
    auto window = Window();
    window->Model().OpenFile(target);
    for (auto _ : state) {
        state.PauseTiming();
        // Each timed Save starts with no history folder and a modified document.
        QDir(HistoryFolderOf(target)).removeRecursively();
        window->Doc()->SetModified(true);
        state.ResumeTiming();
        window->Model().Save();
    }
}

BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_OpenInWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_SaveFromWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the benchmark flags out of argv, so argv[1] is the project
    // path.
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_bench PROJECT.qmp (make one with generate_project)\n");
        return 2;
    }
    g_project = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
