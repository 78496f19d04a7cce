// Fix Delphi Links as the wizard runs it over every topic of a large project,
// once with links to fix and once over texts it fixed already; and Copy Links
// to See Also on a topic full of links, the first time (every link copied)
// and again (every link found in the See Also topic already).

#include "foundation/Persistent.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/RichTextLinks.h"
#include "wizards/LinkWizards.h"
#include "wizards/WizardRunFrame.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// n topics numbered 1 .. n, each about 2.5 KB of RTF in 20 lines, every other
// line with a class-library link and the others with a topic link.
void Fill(TQuillmarkDoc &doc, int n)
{
    TUpdateScope<TCollection> bracket(*doc.Topics());
    const QString filler = QStringLiteral("\\pard\\f0\\fs20 Some words of the topic body around ");
    for (int i = 1; i <= n; ++i) {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(i);
        topic->SetTitle(QStringLiteral("Topic %1").arg(i));
        QStringList lines = {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl "
                                            ";\\red0\\green128\\blue0;\\red128\\green0\\blue0;}")};
        for (int k = 0; k < 20; ++k) {
            const QString link =
                k % 2 ? QStringLiteral("\\{linkDelphi=TClass%1.Member%2_Method\\}").arg(i).arg(k)
                      : QStringLiteral("\\{linkID=%1\\}").arg(1 + (i * 7 + k * 131) % n);
            lines.append(filler + QStringLiteral("\\cf1\\strike hot spot\\strike0\\cf2 ") + link +
                         QStringLiteral("\\cf0  and some more text after it.\\par"));
        }
        lines.append(QStringLiteral("}"));
        topic->Text()->AssignStrings(lines);
    }
}

class TQuietView : public IWizardRunView
{
public:
    bool Confirm(const QString &) override { return true; }
};

void BM_FixDelphiLinksWizard(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool alreadyFixed = state.range(1) != 0;
    TQuillmarkDoc doc;
    Fill(doc, n);
    QList<TQMTopic *> topics;
    std::vector<QStringList> texts;
    for (int i = 0; i < n; ++i) {
        topics.append(doc.Topics()->Items(i));
        texts.push_back(doc.Topics()->Items(i)->Text()->ToQStringList());
    }
    TQuietView view;
    TWizardRunFrame frame(doc);
    if (alreadyFixed) {
        TFixDelphiLinksWizard wizard;
        frame.Run(wizard, topics, view);
    }
    for (auto _ : state) {
        if (!alreadyFixed) {
            state.PauseTiming();
            for (int i = 0; i < n; ++i)
                topics[i]->Text()->AssignStrings(texts[size_t(i)]);
            state.ResumeTiming();
        }
        TFixDelphiLinksWizard wizard;
        benchmark::DoNotOptimize(frame.Run(wizard, topics, view).Count);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FixDelphiLinksWizard)->ArgsProduct({{20000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

// A topic with one hot spot and link per line, every link different.
QStringList TopicWithLinks(int links)
{
    TRichTextBuffer buffer;
    buffer.SetPlainText(QStringLiteral("A class with many links"));
    for (int i = 0; i < links; ++i) {
        buffer.SetSelection(buffer.Length(), 0);
        buffer.SetSelText(QStringLiteral("\nsee "));
        const int start = buffer.Length();
        const QString visible = QStringLiteral("Member %1").arg(i);
        buffer.SetSelText(visible);
        buffer.SetSelection(start, int(visible.size()));
        InsertLinkMarkup(buffer, QStringLiteral("{linkID=%1}").arg(1000 + i), ltsGreenUnderline, false);
    }
    return buffer.RtfLines();
}

void BM_CopyLinksToSeeAlso(benchmark::State &state)
{
    const int links = int(state.range(0));
    const bool again = state.range(1) != 0;
    const QStringList text = TopicWithLinks(links);
    for (auto _ : state) {
        state.PauseTiming();
        TQuillmarkDoc doc;
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(10);
        topic->SetTitle(QStringLiteral("TMany class"));
        topic->Text()->AssignStrings(text);
        if (again)
            CopyLinksToSeeAlso(doc, *topic);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CopyLinksToSeeAlso(doc, *topic));
    }
    state.SetItemsProcessed(state.iterations() * links);
}
BENCHMARK(BM_CopyLinksToSeeAlso)->ArgsProduct({{50, 500}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The scratch editors are text documents, which need a GUI application.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
