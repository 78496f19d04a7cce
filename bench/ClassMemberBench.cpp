// Creating a class member topic in a large project: 20,000 topics numbered
// 10, 20, ... with about 2.5 KB of RTF each, the class topic in the middle,
// one creation per run with See Also and Example sub-topics, the section
// topic and a contents entry. The creation runs as the dialog's OK runs it,
// inside the run frame whose snapshot makes it one undo step; the snapshot is
// timed apart. Reading a class of 500 members is timed too.

#include "quillmarkdoc/QMClassTopics.h"
#include "quillmarkdoc/QMContents.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocSnapshot.h"
#include "wizards/ClassMemberTopic.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

#include <memory>

namespace {

constexpr int Spacing = 10;

void Fill(TQuillmarkDoc &doc, int n)
{
    const QString filler = QStringLiteral("\\pard\\f0\\fs20 Some words of the topic body around a link ");
    TUpdateScope<TCollection> bracket(*doc.Topics());
    for (int i = 1; i <= n; ++i) {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(i * Spacing);
        topic->SetTitle(QStringLiteral("Topic %1").arg(i));
        QStringList lines = {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}")};
        for (int k = 0; k < 20; ++k)
            lines.append(filler + QStringLiteral("\\{linkID=%1\\} and some more text after it.\\par")
                                      .arg(((i * 7 + k) % n + 1) * Spacing));
        lines.append(QStringLiteral("}"));
        topic->Text()->AssignStrings(lines);
    }
}

class TSilentView : public IWizardRunView
{
public:
    bool Confirm(const QString &) override { return true; }
};

struct TProject
{
    explicit TProject(int n)
    {
        Fill(doc, n);
        classTopic = doc.Topics()->Items(n / 2);
        classTopic->SetTitle(QStringLiteral("TLarge class"));
        classTopic->Text()->AssignStrings({QStringLiteral("{\\rtf1 TLarge class\\par \\{keepn\\}\\par }")});
        TQMContentsItem *entry = doc.Contents()->Add();
        entry->SetTitle(QStringLiteral("TLarge"));
        entry->SetTopic(classTopic);
        settings.ClassText = classTopic->Title();
        settings.ClassTopic = classTopic;
    }

    TQuillmarkDoc doc;
    TQMTopic *classTopic;
    TClassMemberSettings settings;
};

void BM_CreateMember(benchmark::State &state)
{
    TProject project(int(state.range(0)));
    TSilentView view;
    const QString templateRtf = ClassMember::DefaultTemplate();
    int n = 0;
    for (auto _ : state) {
        project.settings.Declaration = QStringLiteral("property Member%1: Integer;").arg(++n);
        project.doc.SetTopicIndex(project.classTopic->Index());
        const TCreateClassMemberResult result =
            CreateClassMemberTopic(project.doc, nullptr, project.settings, templateRtf, view);
        if (!result.MemberTopic)
            state.SkipWithError("creation failed");
    }
}
BENCHMARK(BM_CreateMember)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same work without the run frame, so without the snapshot.
void BM_CreateMemberWithoutSnapshot(benchmark::State &state)
{
    TProject project(int(state.range(0)));
    const QString templateRtf = ClassMember::DefaultTemplate();
    project.doc.SetTopicIncrement(1);
    int n = 0;
    for (auto _ : state) {
        project.settings.Declaration = QStringLiteral("property Member%1: Integer;").arg(++n);
        project.doc.SetTopicIndex(project.classTopic->Index());
        benchmark::DoNotOptimize(ClassMember::AddClassMember(project.doc, project.settings, templateRtf));
    }
}
BENCHMARK(BM_CreateMemberWithoutSnapshot)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The undo step OK pushes, taken and freed.
void BM_Snapshot(benchmark::State &state)
{
    TProject project(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(project.doc.Snapshot());
}
BENCHMARK(BM_Snapshot)->Arg(20000)->Unit(benchmark::kMillisecond);

// Undoing a creation: the snapshot put back after one member was added.
void BM_RestoreSnapshot(benchmark::State &state)
{
    TProject project(int(state.range(0)));
    const QString templateRtf = ClassMember::DefaultTemplate();
    const std::unique_ptr<TQuillmarkDocSnapshot> snapshot = project.doc.Snapshot();
    const int classNumber = project.classTopic->TopicID();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A restore puts the topics back into the collection's objects by
        // position, so the class topic is looked up again by its number.
        TQMTopic *classTopic = project.doc.Topics()->FindTopic(classNumber);
        project.settings.ClassTopic = classTopic;
        project.settings.Declaration = QStringLiteral("property Member%1: Integer;").arg(++n);
        project.doc.SetTopicIndex(classTopic->Index());
        ClassMember::AddClassMember(project.doc, project.settings, templateRtf);
        state.ResumeTiming();
        project.doc.Restore(*snapshot);
    }
}
BENCHMARK(BM_RestoreSnapshot)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ReadClassOf500Members(benchmark::State &state)
{
    TProject project(20000);
    project.settings.AddSeeAlso = project.settings.AddExample = project.settings.CreateTOC = false;
    project.doc.SetTopicIncrement(1);
    for (int i = 0; i < 500; ++i) {
        project.settings.Declaration = QStringLiteral("property Member%1: Integer;").arg(i);
        project.settings.Kind = TMemberKind(i % 3);
        project.doc.SetTopicIndex(project.classTopic->Index());
        ClassMember::AddClassMember(project.doc, project.settings, ClassMember::DefaultTemplate());
    }
    for (auto _ : state) {
        TQMClassTopic classTopic;
        classTopic.ReadFromTopic(project.classTopic);
        if (classTopic.Properties()->Count() + classTopic.Methods()->Count() + classTopic.Events()->Count() !=
            500)
            state.SkipWithError("members missing");
    }
}
BENCHMARK(BM_ReadClassOf500Members)->Unit(benchmark::kMillisecond);

} // namespace

// The rich-text engine needs a GUI application for its fonts.
int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
