// The help compiler: one topic read and turned into page HTML, and a whole
// site of generated topics written with one and with two page writers. The
// topics have the shape generate_project writes (about 2.5 KB of RTF, words
// with bold runs and topic links).

#include "helpcompiler/HelpSite.h"
#include "helpcompiler/TopicHtml.h"
#include "quillmarkdoc/QMContents.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RtfReader.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Builds one topic as RTF lines: a font table, a colour table, a bold "Topic N" heading, then body
// lines of random words until about 2,500 characters, then the closing brace. A given generator
// state always yields the same text.
QStringList TopicText(std::mt19937 &random, int number)
{
    static const char *const words[] = {"gauge",  "scale", "needle", "value",   "property",
                                        "method", "event", "range",  "minimum", "maximum",
                                        "the",    "a",     "of",     "when",    "changes"};
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    // A draw of 0 (one word in ten) makes the word bold. A draw of 1 makes it a struck-out hot
    // spot followed by a linkID in colour 3. Every other draw leaves the word plain.
    std::uniform_int_distribution<int> kind(0, 9);
    QStringList lines = {
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"),
        QStringLiteral("{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green128\\blue0;"
                       "\\red128\\green0\\blue0;}"),
        QStringLiteral("\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs32 Topic %1\\cf0\\b0\\fs20\\par").arg(number)};
    int size = 0;
    // Each body line adds its length plus 6 to the count. Each line is at least 70 characters, so
    // it adds at least 76, and a topic has at most 33 body lines (2500 / 76 ≈ 32.9).
    while (size < 2500) {
        QString line;
        // Words are added while the line is under 70 characters, so the last word and its markup
        // can push the line past 70.
        while (line.size() < 70) {
            const QString word = QString::fromLatin1(words[pick(random)]);
            const int k = kind(random);
            if (k == 0)
                line += QStringLiteral("\\b ") + word + QStringLiteral("\\b0 ");
            else if (k == 1)
                line += QStringLiteral("\\cf2\\strike ") + word +
                        QStringLiteral("\\strike0\\cf3\\{linkID=%1\\}\\cf0 ").arg(pick(random) * 10 + 10);
            else
                line += word + u' ';
        }
        lines << line + QStringLiteral("\\par");
        size += int(line.size()) + 6;
    }
    lines << QStringLiteral("}");
    return lines;
}

// Page targets that name a topic's page Quill<number>.html and return empty strings for context
// pages and pictures.
class TBenchTargets : public THtmlTargets
{
public:
    QString TopicPage(int number) const override { return QStringLiteral("Quill%1.html").arg(number); }
    QString ContextPage(const QString &) const override { return {}; }
    QString NamedPicture(const QString &, QString &) override { return {}; }
    QString EmbeddedPicture(const QString &, const QImage &) override { return {}; }
};

// The text is built once with seed 1, and each pass parses it into a fresh document, so only the
// reading is timed.
void BM_ReadTopic(benchmark::State &state)
{
    std::mt19937 random(1);
    const QStringList text = TopicText(random, 10);
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(TRtfReader::Read(document, text));
    }
}

// The document is parsed once before timing, so the loop times the HTML conversion alone.
void BM_TopicToHtml(benchmark::State &state)
{
    std::mt19937 random(1);
    QTextDocument document;
    TRtfReader::Read(document, TopicText(random, 10));
    TBenchTargets targets;
    const TTopicHtmlStyle style;
    for (auto _ : state)
        benchmark::DoNotOptimize(TopicToHtml(document, targets, style).body.size());
}

void BM_WriteSite(benchmark::State &state)
{
    // The topics get IDs 10 to 20,000. Every tenth one, starting with the first, gets a contents
    // entry, 200 in all.
    const int topicCount = 2000;
    TQuillmarkDoc doc;
    std::mt19937 random(20261213);
    for (int i = 0; i < topicCount; ++i) {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(10 * (i + 1));
        topic->SetTitle(QStringLiteral("Topic %1").arg(i + 1));
        topic->SetKeywords(QStringLiteral("topic;%1").arg(i + 1));
        topic->SetBrowseSequence(QStringLiteral("main"));
        topic->SetBrowseSequenceNum(i + 1);
        topic->Text()->AssignStrings(TopicText(random, i + 1));
        if (i % 10 == 0) {
            TQMContentsItem *item = doc.Contents()->Add();
            item->SetTitle(topic->Title());
            item->SetLink(topic->ContextString());
        }
    }
    // Every pass writes into the same site folder of one temporary directory, which is removed
    // when the function returns.
    QTemporaryDir dir;
    for (auto _ : state) {
        THelpSite site(doc, dir.filePath(QStringLiteral("bench.qmp")));
        site.Threads = int(state.range(0));
        benchmark::DoNotOptimize(site.Write(dir.filePath(QStringLiteral("site"))).pages);
    }
    state.SetItemsProcessed(state.iterations() * topicCount);
}

BENCHMARK(BM_ReadTopic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TopicToHtml)->Unit(benchmark::kMicrosecond);
// The argument is the writer thread count, 1 or 2. Wall time is reported so that work on other
// threads counts.
BENCHMARK(BM_WriteSite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // This overrides any platform already set in the environment, so the run never needs a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
