// qmtool hierarchy, driven the way a script drives it.

#include "foundation/StringList.h"
#include "textutil/DeclarationHelpers.h"
#include "wizards/HierarchyFiles.h"

#include "HierarchyTestSupport.h"
#include "QmtoolProcess.h"
#include "QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>

#include <gtest/gtest.h>

namespace {

using HierarchyTest::S;
using HierarchyTest::TreeText;

// Each test gets its own temporary folder holding one unit and a defaults file with CRLF line
// ends. The defaults file leads TComponent up through TPersistent to TObject.
class HierarchyCommand : public testing::Test
{
protected:
    HierarchyCommand()
    {
        // The unit declares a class chain under TComponent and an interface with no declared
        // ancestor.
        units = WriteInput(dir, S("Widgets.pas"),
                           "unit Widgets;\ninterface\ntype\n"
                           "  TWidget = class(TComponent)\n  end;\n"
                           "  TButtonWidget = class(TWidget)\n  end;\n"
                           "  IPaintable = interface\n  end;\n"
                           "implementation\nend.\n");
        defaults = WriteInput(dir, S("Defaults.txt"), "TComponent=TPersistent\r\nTPersistent=TObject\r\n");
    }

    QTemporaryDir dir;
    QString units;
    QString defaults;
};

TEST_F(HierarchyCommand, PrintsTheTreeOfEveryClassFound)
{
    // Without -o the tree goes to stdout with one tab per level. IPaintable hangs under
    // IInterface, and TWidget's chain is completed up to TObject from the defaults file.
    const QmtoolResult result = RunQmtool({S("hierarchy"), S("--default"), defaults, units});
    EXPECT_EQ(0, result.exitCode) << result.err.toStdString();
    EXPECT_EQ(QByteArray("IInterface\n\tIPaintable\nTObject\n\tTPersistent\n\t\tTComponent\n"
                         "\t\t\tTWidget\n\t\t\t\tTButtonWidget\n"),
              result.out);
    EXPECT_EQ(QByteArray(), result.err);
}

TEST_F(HierarchyCommand, SavesTheSelectedClassesAsAHierarchyFile)
{
    const QString out = dir.filePath(S("Widgets.chf"));
    // With --select and -o, only the selected class and its ancestors are written to the file, and
    // stdout stays empty. The descendant TButtonWidget is left out.
    const QmtoolResult result = RunQmtool(
        {S("hierarchy"), S("--default"), defaults, S("--select"), S("TWidget"), S("-o"), out, units});
    EXPECT_EQ(0, result.exitCode) << result.err.toStdString();
    EXPECT_EQ(QByteArray(), result.out);
    EXPECT_EQ(S("TObject\n\tTPersistent\n\t\tTComponent\n\t\t\tTWidget\n"),
              TreeText(HierarchyFiles::LoadHierarchyFile(out)));
}

// With empty defaults nothing leads TComponent further up, so the chain is printed as far as it
// goes but still counts as an error. Each error line starts with "qmtool: " and the exit code is
// 1.
TEST_F(HierarchyCommand, ChainsEndingElsewhereAreListedAndFail)
{
    const QString empty = WriteInput(dir, S("Empty.txt"), "");
    const QmtoolResult result =
        RunQmtool({S("hierarchy"), S("--default"), empty, S("--select"), S("TButtonWidget,TMissing"), units});
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(QByteArray("TComponent\n\tTWidget\n\t\tTButtonWidget\n"), result.out);
    EXPECT_EQ(QByteArray("qmtool: TButtonWidget: the ancestry ends at \"TComponent\", not at TObject or "
                         "IInterface\nqmtool: TMissing Class/Interface not found in hierarchy\n"),
              result.err);
}

TEST_F(HierarchyCommand, AnUnreadableUnitOrDefaultFailsWithNothingPrinted)
{
    // The first argument list names a unit file that does not exist, and the second a defaults
    // file that does not exist.
    for (const QStringList &arguments :
         {QStringList{S("hierarchy"), S("--default"), defaults, units, dir.filePath(S("Missing.pas"))},
          QStringList{S("hierarchy"), S("--default"), dir.filePath(S("Missing.txt")), units}}) {
        const QmtoolResult result = RunQmtool(arguments);
        EXPECT_EQ(1, result.exitCode);
        EXPECT_EQ(QByteArray(), result.out);
        // The error text must name the missing file.
        EXPECT_TRUE(result.err.contains("Missing.")) << result.err.toStdString();
    }
}

// The run-time library of the Free Pascal sources (Debian's fpc-source puts
// them in a folder per version); empty when they are not installed.
QString RuntimeLibraryUnits()
{
    // Versions are taken in reverse name order, so "3.2.2" is tried before "3.0.4" and the first
    // one with rtl/objpas wins.
    const QDir root(S(QM_PASCAL_SOURCES_DIR));
    for (const QString &version :
         root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        if (QDir(root.filePath(version)).exists(S("rtl/objpas")))
            return root.filePath(version + S("/rtl/objpas"));
    // An empty result makes the test below skip.
    return {};
}

// Over real units: every class the units declare hangs under the ancestor
// they declare for it, unless its chain loops or the program's own table
// of the language's roots says otherwise.
TEST(HierarchyCommandRealUnits, EveryClassUnderTheAncestorItsUnitDeclares)
{
    const QString units = RuntimeLibraryUnits();
    if (units.isEmpty())
        GTEST_SKIP() << "Free Pascal sources not installed (Debian package fpc-source)";
    QStringList files;
    // The files are found recursively and then sorted, so the tool and ReadClassAncestors below
    // see them in the same fixed order.
    QDirIterator it(units, {S("*.pas"), S("*.pp"), S("*.inc")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    ASSERT_FALSE(files.isEmpty());
    files.sort();

    const QmtoolResult result = RunQmtool(QStringList{S("hierarchy")} + files);
    // A nonzero exit is accepted, since real units may hold chains that end elsewhere; only -1
    // fails the test.
    ASSERT_NE(-1, result.exitCode);
    ASSERT_FALSE(result.out.isEmpty()) << result.err.toStdString();

    QHash<QString, QString> parentOf;
    QStringList path;
    // Rebuilds each node's parent from the indentation. A line's tab count is its level, and that
    // level may be at most one more than the current path length. The path is cut to that level
    // and its last entry becomes the parent. For example, "\t\tTComponent" under path [TObject,
    // TPersistent] gets TPersistent.
    for (const QString &line : QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts)) {
        qsizetype level = 0;
        while (level < line.size() && line[level] == u'\t')
            ++level;
        ASSERT_LE(level, path.size()) << line.toStdString();
        path.resize(level);
        const QString name = line.mid(level);
        // Keys are case folded, and a root maps to an empty parent.
        parentOf.insert(name.toCaseFolded(), path.isEmpty() ? QString() : path.last());
        path.append(name);
    }

    // The string list's chain, as anyone who has used it knows it.
    EXPECT_EQ(S("TStrings"), parentOf.value(S("tstringlist")));
    EXPECT_EQ(S("TPersistent"), parentOf.value(S("tstrings")));
    EXPECT_EQ(S("TObject"), parentOf.value(S("tpersistent")));
    EXPECT_EQ(QString(), parentOf.value(S("tobject")));

    // The first line of a class declared more than once is the one that counts.
    TStringList declared;
    // ReadClassAncestors adds "Name=Ancestor" lines. Case-sensitive sorting keeps spellings that
    // differ only in case as separate entries.
    declared.SetCaseSensitive(true);
    declared.SetSorted(true);
    for (const QString &file : files)
        ReadClassAncestors(declared, file);
    QHash<QString, QString> ancestorOf;
    for (int i = 0; i < declared.Count(); ++i) {
        // The key is the case-folded text before '=' and the ancestor is everything after it. An
        // earlier line for the same key is not overwritten.
        const QString name = declared[i].section(u'=', 0, 0).toCaseFolded();
        if (!ancestorOf.contains(name))
            ancestorOf.insert(name, declared[i].section(u'=', 1));
    }
    // These roots are placed by the program's own table, and classes shown as roots have no parent
    // to compare, so both are skipped.
    const QStringList languageRoots{S("tobject"), S("iinterface"), S("exception"), S("tinterfacedobject")};
    int checked = 0;
    for (auto declaration = ancestorOf.cbegin(); declaration != ancestorOf.cend(); ++declaration) {
        const auto parent = parentOf.constFind(declaration.key());
        // Every class the units declare must appear somewhere in the printed tree.
        ASSERT_NE(parent, parentOf.constEnd()) << declaration.key().toStdString();
        if (parent->isEmpty() || languageRoots.contains(declaration.key()))
            continue;
        ++checked;
        EXPECT_EQ(declaration->toCaseFolded(), parent->toCaseFolded()) << declaration.key().toStdString();
    }
    // At least one class must be compared, or the loop would prove nothing.
    EXPECT_GT(checked, 0);
}

} // namespace
