// Move Topics at the size of a large project: 20,000 topics of about 2.5 KB
// with 20 topic links each, a contents entry for every fourth topic and a
// to-do for every tenth, moving every fourth topic (5,000) to the end of the
// number range and back. The whole run is timed as the wizard page runs it,
// rollback snapshot included; the snapshot and the plan on numbers alone are
// timed apart, so the share of each shows.

#include "quillmarkdoc/QuillmarkDoc.h"
#include "todo/QMTToDo.h"
#include "wizards/MoveTopics.h"
#include "wizards/WizardRunFrame.h"

#include <benchmark/benchmark.h>

#include <QSet>

#include <memory>
#include <random>

namespace {

constexpr int Spacing = 10;

// n topics numbered 10, 20, ..., each with 20 lines of text holding one link
// to a random topic.
void Fill(TQuillmarkDoc &doc, TXMLToDoListType &toDos, int n)
{
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> anyTopic(1, n);
    const QString filler = QStringLiteral("\\pard\\f0\\fs20 Some words of the topic body around a link ");
    {
        TUpdateScope<TCollection> bracket(*doc.Topics());
        for (int i = 1; i <= n; ++i) {
            TQMTopic *topic = doc.Topics()->Add();
            topic->SetTopicID(i * Spacing);
            topic->SetTitle(QStringLiteral("Topic %1").arg(i));
            QStringList lines = {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}")};
            for (int k = 0; k < 20; ++k)
                lines.append(filler + QStringLiteral("\\{linkID=%1\\} and some more text after it.\\par")
                                          .arg(anyTopic(random) * Spacing));
            lines.append(QStringLiteral("}"));
            topic->Text()->AssignStrings(lines);
        }
    }
    TUpdateScope<TCollection> bracket(*doc.Contents());
    for (int i = 1; i <= n; i += 4) {
        TQMContentsItem *item = doc.Contents()->Add();
        item->SetTitle(QStringLiteral("Topic %1").arg(i));
        item->SetLink(QStringLiteral("Quill%1").arg(i * Spacing));
    }
    for (int i = 1; i <= n; i += 10)
        toDos.AddNewToDo(anyTopic(random) * Spacing);
}

class TSilentView : public IWizardRunView
{
public:
    bool Confirm(const QString &) override { return true; }
};

// Every fourth topic: out to the end of the range and, on the next round,
// back to where it came from, so every round moves 5,000 topics.
void BM_MoveTopics(benchmark::State &state)
{
    const int n = int(state.range(0));
    TQuillmarkDoc doc;
    TXMLToDoListType toDos = NewToDoList();
    Fill(doc, toDos, n);
    bool out = true;
    for (auto _ : state) {
        state.PauseTiming();
        QList<TQMTopic *> chosen;
        for (int i = 0; i < doc.Topics()->Count(); ++i) {
            TQMTopic *topic = doc.Topics()->Items(i);
            const bool far = topic->TopicID() > n * Spacing;
            if (out ? (i % 4 == 0) : far)
                chosen.append(topic);
        }
        TMoveTopicsSettings settings;
        settings.Destination = out ? n * Spacing * 2 : Spacing;
        settings.Number = Spacing;
        TMoveTopicsWizard wizard(settings);
        TSilentView view;
        state.ResumeTiming();
        const TWizardRunResult result = TWizardRunFrame(doc, nullptr, &toDos).Run(wizard, chosen, view);
        state.PauseTiming();
        if (result.Outcome != TWizardRunResult::roDone || int(wizard.Report().Topics.size()) != n / 4)
            state.SkipWithError("the move did not move every chosen topic");
        out = !out;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (n / 4));
}
BENCHMARK(BM_MoveTopics)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(6);

// The snapshot the frame takes before a run, and its destruction after a
// run that succeeded without an undo stack to keep it on.
void BM_Snapshot(benchmark::State &state)
{
    const int n = int(state.range(0));
    TQuillmarkDoc doc;
    TXMLToDoListType toDos = NewToDoList();
    Fill(doc, toDos, n);
    for (auto _ : state) {
        std::unique_ptr<TQuillmarkDoc> clone = doc.Clone();
        benchmark::DoNotOptimize(clone->Topics()->Count());
        clone.reset();
    }
}
BENCHMARK(BM_Snapshot)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(6);

// The plan alone: numbers in, numbers out.
void BM_Plan(benchmark::State &state)
{
    const int n = int(state.range(0));
    QSet<int32_t> staying;
    std::vector<int32_t> moving;
    for (int i = 0; i < n; ++i) {
        if (i % 4 == 0)
            moving.push_back((i + 1) * Spacing);
        else
            staying.insert((i + 1) * Spacing);
    }
    TMoveTopicsSettings settings;
    settings.Destination = 15;
    settings.Number = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanMoveTopics(staying, moving, settings));
}
BENCHMARK(BM_Plan)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
