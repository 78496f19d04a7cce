// The hierarchy generator at the sizes a large class library reaches:
// calculating the ancestry of 2,000 units (three classes each, every one
// descending from a class of another unit or of the class library) and
// building their class tree; and generating the Hierarchy topics of 500
// classes in a project of 20,000 topics with about 2.5 KB of RTF each, as
// one run of the wizard with its undo snapshot.

#include "quillmarkdoc/QMLinks.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "wizards/ClassHierarchy.h"
#include "wizards/ClassRegistry.h"
#include "wizards/HierarchyTopic.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

constexpr int Spacing = 10;

// The class library's part of the chains.
TDefaultHierarchy LibraryHierarchy()
{
    TDefaultHierarchy defaults;
    defaults.SetLines({QStringLiteral("TPersistent=TObject"), QStringLiteral("TComponent=TPersistent"),
                       QStringLiteral("TControl=TComponent"), QStringLiteral("TWinControl=TControl")});
    return defaults;
}

// Class k descends from class k / 2, so chains run about eleven deep; the
// first one descends from the class library.
QString ClassName(int k)
{
    return QStringLiteral("TGenerated%1").arg(k);
}
QString AncestorName(int k)
{
    return k == 0 ? QStringLiteral("TWinControl") : ClassName(k / 2);
}

QStringList WriteUnits(const QTemporaryDir &dir, int units)
{
    QStringList files;
    for (int u = 0; u < units; ++u) {
        QByteArray text = "unit Generated" + QByteArray::number(u) + ";\n\ninterface\n\ntype\n";
        for (int c = 0; c < 3; ++c) {
            const int k = u * 3 + c;
            text += "  { The generated class number " + QByteArray::number(k) + ". }\n";
            text += "  " + ClassName(k).toUtf8() + " = class(" + AncestorName(k).toUtf8() + ")\n";
            text += "  private\n    FValue: Integer;\n    procedure SetValue(AValue: Integer);\n";
            text += "  published\n    property Value: Integer read FValue write SetValue;\n  end;\n\n";
        }
        text += "implementation\n\nend.\n";
        const QString path = dir.filePath(QStringLiteral("Generated%1.pas").arg(u));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            std::abort();
        files.append(path);
    }
    return files;
}

void BM_CalculateAndBuildTree(benchmark::State &state)
{
    const int units = int(state.range(0));
    QTemporaryDir dir;
    const QStringList files = WriteUnits(dir, units);
    const TDefaultHierarchy defaults = LibraryHierarchy();
    for (auto _ : state) {
        const TClassMapping mapping = CalculateMapping({}, files);
        TSelectedClasses selected;
        for (const TClassMappingRow &row : mapping)
            selected.Add(row.Name, nullptr);
        TClassTree tree;
        BuildClassTree(tree, mapping, defaults, BuiltInClassRegistry(), selected);
        if (tree.Count() != units * 3 + 5 || !tree.UnresolvedRoots().isEmpty())
            state.SkipWithError("the tree is not the generated one");
    }
}
BENCHMARK(BM_CalculateAndBuildTree)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

class TSilentView : public IWizardRunView
{
public:
    bool Confirm(const QString &) override { return true; }
};

// Topics 10, 20, ...; every topic/classes-th one is the class topic of one
// generated class.
void Fill(TQuillmarkDoc &doc, int topics, int classes)
{
    const QString filler = QStringLiteral("\\pard\\f0\\fs20 Some words of the topic body around a link ");
    const int every = topics / classes;
    TUpdateScope<TCollection> bracket(*doc.Topics());
    for (int i = 1; i <= topics; ++i) {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(i * Spacing);
        const bool isClass = i % every == 0 && i / every <= classes;
        topic->SetTitle(isClass ? ClassName(i / every - 1) + QStringLiteral(" class")
                                : QStringLiteral("Topic %1").arg(i));
        QStringList lines = {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}")};
        for (int k = 0; k < 20; ++k)
            lines.append(filler + QStringLiteral("\\{linkID=%1\\} and some more text after it.\\par")
                                      .arg(((i * 7 + k) % topics + 1) * Spacing));
        lines.append(QStringLiteral("}"));
        topic->Text()->AssignStrings(lines);
    }
}

void BM_GenerateHierarchyTopics(benchmark::State &state)
{
    const int topics = int(state.range(0));
    const int classes = int(state.range(1));
    const TDefaultHierarchy defaults = LibraryHierarchy();
    for (auto _ : state) {
        state.PauseTiming();
        TQuillmarkDoc doc;
        doc.SetUndoStackSize(10);
        Fill(doc, topics, classes);
        QList<TQMTopic *> classTopics;
        TClassMapping mapping;
        for (int i = 0; i < doc.Topics()->Count(); ++i) {
            TQMTopic *topic = doc.Topics()->Items(i);
            if (topic->Title().endsWith(QStringLiteral(" class")))
                classTopics.append(topic);
        }
        for (int k = 0; k < classes; ++k)
            mapping.append({ClassName(k), AncestorName(k)});
        const TSelectedClasses selected = ClassHierarchy::SelectedClassesOf(classTopics);
        TClassTree tree;
        BuildClassTree(tree, mapping, defaults, BuiltInClassRegistry(), selected);
        TQMLinks links;
        ClassHierarchy::BuildLinkDefinitions(links, doc, defaults, selected, tree);
        TQuillmarkDocStack undo;
        TSilentView view;
        TClassHierarchyWizard wizard(tree, links, true);
        state.ResumeTiming();

        const TWizardRunResult result = TWizardRunFrame(doc, &undo).Run(wizard, classTopics, view);
        if (result.Outcome != TWizardRunResult::roDone || result.Count != classes)
            state.SkipWithError(qUtf8Printable(result.Error));
    }
}
BENCHMARK(BM_GenerateHierarchyTopics)
    ->Args({20000, 500})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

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
