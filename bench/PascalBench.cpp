// The Object Pascal lexer over a large generated unit, and the class-ancestry
// reader over a folder of real units (the Free Pascal sources when they are
// installed, otherwise generated units of the same size), as the hierarchy
// generator reads a class library.

#include "foundation/StringList.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/PascalLexer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A unit of about the given size in the shape of a class library: classes
// with fields, properties and methods, comments of all forms, directives,
// strings and an implementation with statements.
QString GenerateUnit(qsizetype size, int seed)
{
    QString text = QStringLiteral("unit Generated%1;\r\n\r\n{$mode delphi}\r\n\r\ninterface\r\n\r\nuses\r\n"
                                  "  System.Classes, System.SysUtils;\r\n\r\ntype\r\n")
                       .arg(seed);
    int n = 0;
    QString implementation;
    while (text.size() + implementation.size() < size) {
        const QString name = QStringLiteral("TItem%1_%2").arg(seed).arg(n);
        const QString parent =
            n == 0 ? QStringLiteral("TPersistent") : QStringLiteral("TItem%1_%2").arg(seed).arg(n - 1);
        text += QStringLiteral("  { %1 keeps what one entry of the list knows. }\r\n"
                               "  %1 = class(%2, IInterface)\r\n"
                               "  private\r\n"
                               "    FValue: Integer; // the current value\r\n"
                               "    FCaption: string;\r\n"
                               "    procedure SetValue(const AValue: Integer);\r\n"
                               "  protected\r\n"
                               "    function GetCaption: string; virtual;\r\n"
                               "  public\r\n"
                               "    constructor Create(AOwner: TComponent); override;\r\n"
                               "  published\r\n"
                               "    property Value: Integer read FValue write SetValue default 0;\r\n"
                               "    property Caption: string read GetCaption;\r\n"
                               "  end;\r\n\r\n")
                    .arg(name, parent);
        implementation +=
            QStringLiteral("(* %1 *)\r\nprocedure %1.SetValue(const AValue: Integer);\r\nbegin\r\n"
                           "  if AValue <> FValue then\r\n  begin\r\n"
                           "    FValue := AValue * $10 + &7 - %101;\r\n"
                           "    FCaption := 'Value is ''' + IntToStr(FValue) + ''''#13#10;\r\n"
                           "  end;\r\nend;\r\n\r\n")
                .arg(name);
        ++n;
    }
    return text + QStringLiteral("implementation\r\n\r\n") + implementation + QStringLiteral("end.\r\n");
}

void BM_TokenizeUnit(benchmark::State &state)
{
    const QString unit = GenerateUnit(state.range(0), 1);
    TCachedPascalLexer lexer;
    int64_t tokens = 0;
    for (auto _ : state) {
        lexer.SetOrigin(unit);
        lexer.TokenizeAll();
        tokens = lexer.Tokens().Count();
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["tokens"] = double(tokens);
    state.SetBytesProcessed(state.iterations() * unit.size() * 2);
}
BENCHMARK(BM_TokenizeUnit)->Arg(500 * 1024)->Unit(benchmark::kMillisecond);

// 2,000 units (.pas, .pp) of the Free Pascal sources, evenly spread over
// them in path order, or as many generated units of 30 KB in a temporary
// folder.
struct TUnitSet
{
    QStringList files;
    qint64 bytes = 0;
    bool real = false;
    std::unique_ptr<QTemporaryDir> generated;
};

const TUnitSet &Units()
{
    static TUnitSet set = [] {
        constexpr int Count = 2000;
        TUnitSet units;
        QStringList found;
        QDirIterator it(QStringLiteral(QM_PASCAL_SOURCES_DIR),
                        {QStringLiteral("*.pas"), QStringLiteral("*.pp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        found.sort();
        if (found.size() >= Count) {
            // Spread over the whole tree, so the set is as varied as the sources.
            const double step = double(found.size()) / Count;
            for (int i = 0; i < Count; ++i)
                units.files.append(found[qsizetype(i * step)]);
            units.real = true;
        } else {
            units.generated = std::make_unique<QTemporaryDir>();
            for (int i = 0; i < Count; ++i) {
                const QString path = units.generated->filePath(QStringLiteral("unit%1.pas").arg(i));
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(GenerateUnit(30 * 1024, i).toUtf8());
                units.files.append(path);
            }
        }
        for (const QString &file : units.files)
            units.bytes += QFileInfo(file).size();
        return units;
    }();
    return set;
}

void BM_ReadClassAncestors(benchmark::State &state)
{
    const TUnitSet &units = Units();
    TCachedPascalLexer lexer;
    int lines = 0;
    for (auto _ : state) {
        TStringList ancestry;
        ancestry.SetSorted(true);
        ancestry.SetCaseSensitive(true);
        for (const QString &file : units.files)
            ReadClassAncestors(ancestry, file, &lexer);
        lines = ancestry.Count();
    }
    state.counters["files"] = double(units.files.size());
    state.counters["MB"] = double(units.bytes) / 1e6;
    state.counters["lines"] = lines;
    state.counters["real"] = units.real ? 1 : 0;
    state.SetBytesProcessed(state.iterations() * units.bytes);
}
BENCHMARK(BM_ReadClassAncestors)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
