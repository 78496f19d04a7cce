// The property grids at the sizes the editor shows them: one topic's
// properties (about twenty rows) read into the inspector and painted, a
// commit followed by a rescan that keeps the current row, and the status
// font grid with one column per status. Each runs on the grid logic alone
// and on the widget (model reset, layout and a full paint on the offscreen
// platform), so the share of the view shows.

#include "inspector/PvInspector.h"
#include "inspector/PvObjectInspector.h"

#include "foundation/Font.h"
#include "quillmarkdoc/QMStatuses.h"
#include "quillmarkdoc/QMTopics.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<TQMTopic> MakeTopic()
{
    auto topic = std::make_unique<TQMTopic>();
    topic->SetTitle(QStringLiteral("TWidget class"));
    topic->SetKeywords(QStringLiteral("TWidget;widgets"));
    topic->SetStatus(QStringLiteral("Review"));
    return topic;
}

void BM_ShowTopic(benchmark::State &state)
{
    const auto topic = MakeTopic();
    TPvInspector inspector;
    for (auto _ : state) {
        inspector.SetComponent(topic.get());
        benchmark::DoNotOptimize(inspector.Items()->Count());
        inspector.ClearObjects();
    }
}
BENCHMARK(BM_ShowTopic)->Unit(benchmark::kMicrosecond);

void BM_ShowTopicWidget(benchmark::State &state)
{
    const auto topic = MakeTopic();
    TPvObjectInspector grid;
    grid.resize(380, 470);
    grid.Inspector()->SetArrangeByCategory(true);
    for (auto _ : state) {
        grid.Inspector()->SetComponent(topic.get());
        benchmark::DoNotOptimize(grid.grab());
        grid.Inspector()->ClearObjects();
    }
}
BENCHMARK(BM_ShowTopicWidget)->Unit(benchmark::kMicrosecond);

void BM_CommitAndRescan(benchmark::State &state)
{
    const auto topic = MakeTopic();
    TPvInspector inspector;
    inspector.SetComponent(topic.get());
    inspector.SetCurrentItem(inspector.FindItem(QStringLiteral("Title")), 0);
    int n = 0;
    for (auto _ : state) {
        inspector.CommitValue(inspector.CurrentItem(), 0, QStringLiteral("Title %1").arg(++n));
        inspector.Rescan();
        benchmark::DoNotOptimize(inspector.CurrentItem());
    }
}
BENCHMARK(BM_CommitAndRescan)->Unit(benchmark::kMicrosecond);

void BM_CommitAndRescanWidget(benchmark::State &state)
{
    const auto topic = MakeTopic();
    TPvObjectInspector grid;
    grid.resize(380, 470);
    grid.Inspector()->SetComponent(topic.get());
    grid.Inspector()->SetCurrentItem(grid.Inspector()->FindItem(QStringLiteral("Title")), 0);
    int n = 0;
    for (auto _ : state) {
        grid.Inspector()->CommitValue(grid.Inspector()->CurrentItem(), 0,
                                      QStringLiteral("Title %1").arg(++n));
        grid.Inspector()->Rescan();
        benchmark::DoNotOptimize(grid.grab());
    }
}
BENCHMARK(BM_CommitAndRescanWidget)->Unit(benchmark::kMicrosecond);

// Twenty statuses on one base font, each font a column of its own, the
// font's branch open as the preferences show it.
void BM_StatusFontGridWidget(benchmark::State &state)
{
    TFont base;
    TQMStatuses statuses(nullptr, &base);
    std::vector<TObject *> objects;
    QStringList captions{QStringLiteral("Font")};
    for (int i = 0; i < 20; ++i) {
        TQMStatus *status = statuses.Add();
        status->SetText(QStringLiteral("Status %1").arg(i));
        status->Font()->SetColor(i % 2 ? clRed : clBlue);
        objects.push_back(status);
        captions << status->Text();
    }
    TPvObjectInspector grid;
    grid.resize(1200, 470);
    TPvDisplayOptions options = grid.Inspector()->DisplayOptions();
    options += doMultiColValues;
    grid.Inspector()->SetDisplayOptions(options);
    grid.Inspector()->SetTitleCaptions(captions);
    grid.Inspector()->OnAfterScan = [](TPvInspector *, TPvItemProp *item) {
        if (item)
            item->SetExpanded(true);
    };
    for (auto _ : state) {
        grid.Inspector()->SetObjects(objects);
        benchmark::DoNotOptimize(grid.grab());
        grid.Inspector()->ClearObjects();
    }
}
BENCHMARK(BM_StatusFontGridWidget)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
