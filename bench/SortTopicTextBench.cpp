// Sort Topic Text over every topic of a large project: n topics of about
// 2.5 KB of RTF, each a protected heading and 20 lines of words with bold,
// coloured and linked runs in random order. A run is timed as the wizard page
// runs it, through the frame with the snapshot a cancelled run returns to.
// Runs alternate between ascending and descending, so every run puts every
// topic in a new order; a second figure runs over topics already in order,
// which are only read. The view records the longest stretch between two
// progress steps: how long the window would go without handling its events.

#include "quillmarkdoc/QuillmarkDoc.h"
#include "wizards/SortTopicText.h"
#include "wizards/WizardRunFrame.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdlib>
#include <random>

namespace {

const char *const Words[] = {"gauge",    "scale",   "needle",    "value",  "property", "method",  "event",
                             "range",    "minimum", "maximum",   "colour", "draws",    "returns", "index",
                             "position", "label",   "divisions", "font",   "width",    "caption"};

void Fill(TQuillmarkDoc &doc, int n)
{
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> pick(0, int(std::size(Words)) - 1);
    std::uniform_int_distribution<int> markup(0, 5);
    TUpdateScope<TCollection> bracket(*doc.Topics());
    for (int i = 1; i <= n; ++i) {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(i * 10);
        topic->SetTitle(QStringLiteral("Topic %1").arg(i));
        QStringList lines = {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"
                                            "{\\colortbl ;\\red0\\green128\\blue0;}"),
                             QStringLiteral("\\pard\\f0\\fs20\\b See Also\\b0\\par")};
        for (int k = 0; k < 20; ++k) {
            QString line = QStringLiteral("\\pard\\fs20 ");
            while (line.size() < 110) {
                const QString word = QString::fromLatin1(Words[pick(random)]);
                switch (markup(random)) {
                case 0:
                    line += QStringLiteral("\\b ") + word + QStringLiteral("\\b0 ");
                    break;
                case 1:
                    line += QStringLiteral("\\cf1\\strike ") + word +
                            QStringLiteral("\\strike0\\cf0\\{linkID=%1\\} ").arg((pick(random) + 1) * 10);
                    break;
                default:
                    line += word + u' ';
                    break;
                }
            }
            lines.append(line + QStringLiteral("\\par"));
        }
        lines.append(QStringLiteral("}"));
        topic->Text()->AssignStrings(lines);
    }
}

class TTimingView : public IWizardRunView
{
public:
    bool Confirm(const QString &) override { return true; }
    // The steps start after the snapshot, which the window takes before its
    // first progress step.
    void SetProgressMaximum(int) override
    {
        longest = 0;
        m_clock.start();
    }
    bool Progress(int) override
    {
        longest = std::max(longest, m_clock.nsecsElapsed());
        m_clock.start();
        return false;
    }

    qint64 longest = 0;

private:
    QElapsedTimer m_clock;
};

void Run(benchmark::State &state, bool inOrder)
{
    const int n = int(state.range(0));
    TQuillmarkDoc doc;
    Fill(doc, n);
    QList<TQMTopic *> all;
    for (int i = 0; i < doc.Topics()->Count(); ++i)
        all.append(doc.Topics()->Items(i));
    TSortTopicTextSettings settings;
    settings.ProtectUntil = QStringLiteral("See Also");
    if (inOrder) {
        TSortTopicTextWizard wizard(settings);
        TTimingView view;
        TWizardRunFrame(doc).Run(wizard, all, view);
    }
    qint64 longest = 0;
    int changed = 0;
    for (auto _ : state) {
        if (!inOrder)
            settings.Ascending = !settings.Ascending;
        TSortTopicTextWizard wizard(settings);
        TTimingView view;
        const TWizardRunResult result = TWizardRunFrame(doc).Run(wizard, all, view);
        if (result.Outcome != TWizardRunResult::roDone || result.Count != n)
            state.SkipWithError("the run did not sort every topic");
        longest = std::max(longest, view.longest);
        changed = wizard.ChangedCount();
    }
    state.counters["longest_step_ms"] = double(longest) / 1e6;
    state.counters["changed"] = changed;
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SortEveryTopic(benchmark::State &state)
{
    Run(state, false);
}
BENCHMARK(BM_SortEveryTopic)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SortTopicsInOrder(benchmark::State &state)
{
    Run(state, true);
}
BENCHMARK(BM_SortTopicsInOrder)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
