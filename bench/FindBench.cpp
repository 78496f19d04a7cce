// Find and replace across a large project, and the Ctrl-hover link test:
// a search that finds nothing in any topic (on prepared plain texts, and
// cold, reading every topic first), Replace All with 1,000 hits spread over
// the topics (undo snapshot, replacing and one rebuild of the views), and
// one mouse move with Ctrl held over the topic editor.
//
//   generate_project big.qmp && find_bench big.qmp

#include "editor/TopicPlainTexts.h"
#include "editor/TopicSearch.h"
#include "editor/window/FindReplaceDialog.h"
#include "editor/window/LinkNavigator.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/SearchCommands.h"
#include "editor/window/TopicsPage.h"
#include "richtext/RichTextView.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

TfrmQuillmarkAppMain *g_window = nullptr;
constexpr int ReplaceHits = 1000;

TSearchRequest Absent()
{
    return {QStringLiteral("zqxwv"), {}, false};
}

// The engine alone over texts read before.
void BM_FindNothingPrepared(benchmark::State &state)
{
    const TQuillmarkDoc &doc = *g_window->Doc();
    TTopicPlainTexts texts;
    texts.Prepare(*doc.Topics(), 0, 1000000);
    const TEditorState editor;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindNextMatch(doc, texts, editor, Absent(), false));
    state.counters["topics"] = doc.Topics()->Count();
}

// The first search with no text prepared: every topic's RTF read.
void BM_FindNothingCold(benchmark::State &state)
{
    const TQuillmarkDoc &doc = *g_window->Doc();
    const TEditorState editor;
    for (auto _ : state) {
        TTopicPlainTexts texts;
        benchmark::DoNotOptimize(FindNextMatch(doc, texts, editor, Absent(), false));
    }
}

// Find Next in the window from the first topic: the editor, the other
// topics, and the continue question (answered No). The dialog has been open
// long enough for the idle time to prepare the texts.
void BM_FindNothingInWindow(benchmark::State &state)
{
    TSearchCommands &search = *g_window->SearchCommands();
    search.OnAskContinue = [](const QString &) { return false; };
    g_window->TopicsPage()->GoToTopic(0);
    g_window->Action(QStringLiteral("SearchFind1"))->trigger();
    while (search.PreparingTexts())
        QApplication::processEvents();
    search.FindDialog()->edFindText()->setText(Absent().Text);
    for (auto _ : state)
        search.FindNext(*search.FindDialog());
    search.FindDialog()->hide();
}

// A marker word in every twentieth topic; Replace All swaps it for the
// other marker and back, 1,000 hits each time.
void AddMarkers(TQuillmarkDoc &doc)
{
    TRichTextBuffer buffer;
    const int step = std::max(1, doc.Topics()->Count() / ReplaceHits);
    for (int k = 0, added = 0; k < doc.Topics()->Count() && added < ReplaceHits; k += step, ++added) {
        TQMTopic *topic = doc.Topics()->Items(k);
        buffer.LoadLines(topic->Text()->ToQStringList());
        buffer.SetSelection(buffer.Length(), 0);
        buffer.SetSelText(QStringLiteral(" markerone"));
        topic->Text()->AssignStrings(buffer.RtfLines());
    }
}

void BM_ReplaceAll(benchmark::State &state)
{
    TQuillmarkDoc &doc = *g_window->Doc();
    // Once for all repetitions; each leaves the first marker in place.
    static const bool marked = (AddMarkers(doc), true);
    (void)marked;
    doc.SetUndoStackSize(4);
    TSearchCommands &search = *g_window->SearchCommands();
    int replaced = 0;
    search.OnShowMessage = [&replaced](const QString &message) {
        replaced = message.section(QLatin1Char(' '), 0, 0).toInt();
    };
    TFindReplaceDialog &dialog = *search.ReplaceDialog();
    bool forth = true;
    for (auto _ : state) {
        state.PauseTiming();
        g_window->Model().UndoStack().Clear();
        g_window->TopicsPage()->GoToTopic(0);
        dialog.edFindText()->setText(forth ? QStringLiteral("markerone") : QStringLiteral("markertwo"));
        dialog.edReplaceText()->setText(forth ? QStringLiteral("markertwo") : QStringLiteral("markerone"));
        forth = !forth;
        state.ResumeTiming();
        search.ReplaceAll();
    }
    state.counters["hits"] = replaced;
}

// One mouse move with Ctrl, alternating between a topic number (the
// underline comes) and a word (it goes), in a topic of about 20 KB.
void BM_CtrlHover(benchmark::State &state)
{
    TRichTextView &editor = *g_window->TopicsPage()->reTopicText();
    QString text;
    for (int i = 0; text.size() < 20000; ++i)
        text += QStringLiteral("the gauge draws topic %1 with its needle\n").arg(10 * (i + 1));
    editor.Buffer().SetPlainText(text);
    const auto centre = [&editor](int offset) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(offset);
        const QRect left = editor.cursorRect(cursor);
        cursor.setPosition(offset + 1);
        return QPoint((left.x() + editor.cursorRect(cursor).x()) / 2, left.center().y());
    };
    editor.Buffer().SetSelection(int(text.indexOf(QStringLiteral("topic 50"))), 0);
    editor.ensureCursorVisible();
    const QPoint number = centre(int(text.indexOf(QStringLiteral("topic 50"))) + 7);
    const QPoint word = centre(int(text.indexOf(QStringLiteral("topic 50"))) - 3);
    QWidget *viewport = editor.viewport();
    int underlined = 0;
    int i = 0;
    for (auto _ : state) {
        const QPoint at = i++ % 2 ? word : number;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::ControlModifier);
        QApplication::sendEvent(viewport, &move);
        underlined += g_window->SearchCommands()->LinkNavigator().LinkHighlighted() ? 1 : 0;
    }
    state.counters["underlined"] = double(underlined) / double(std::max<int64_t>(1, state.iterations()));
}

BENCHMARK(BM_FindNothingPrepared)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_FindNothingCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_FindNothingInWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(BM_CtrlHover)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: find_bench PROJECT.qmp (make one with generate_project)\n");
        return 2;
    }
    QTemporaryDir dir;
    TfrmQuillmarkAppMain window(dir.filePath(QStringLiteral("prefs.txt")));
    window.OnShowError = [](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); };
    window.OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::No; };
    window.show();
    if (!window.Model().OpenFile(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()))
        return 1;
    QApplication::processEvents();
    window.TopicsPage()->GoToTopic(0);
    g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.Doc()->SetModified(false);
    return 0;
}
