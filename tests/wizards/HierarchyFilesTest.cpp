// The hierarchy file, the source list and the default hierarchy: reading
// them in every encoding and layout they come in, and writing them so that
// they read back as they were.

#include "wizards/HierarchyFiles.h"
#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QMException.h"
#include "wizards/ClassHierarchy.h"
#include "wizards/ClassRegistry.h"

#include "HierarchyTestSupport.h"
#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using HierarchyTest::L;
using HierarchyTest::S;
using HierarchyTest::TreeText;
using namespace HierarchyFiles;

// One layout case: a name used in the test's id, the input text, and the tree expected back in
// TreeText form.
struct ReadCase
{
    const char *name;
    const char *text;
    const char *expectedTree;
};

// gtest prints a failing parameter by its case name alone.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class HierarchyFileReading : public testing::TestWithParam<ReadCase>
{
};

TEST_P(HierarchyFileReading, NestsEachLineByItsLevel)
{
    EXPECT_EQ(S(GetParam().expectedTree), TreeText(ReadHierarchyText(S(GetParam().text))));
}

// The cases show that a tab or a single blank each count as one level, and that lines made only of
// whitespace are dropped. CR, LF and CRLF all end a line, and blanks after the name are kept. A
// first line nested deep becomes a root, as do later lines at its depth or above it. In that case
// E, one level below D, becomes D's child.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HierarchyFileReading,
    testing::Values(ReadCase{"SiblingsChildrenAndBackUpTwoLevels", "A\r\n\tB\r\n\t\tC\r\n\tD\r\nE\r\n\tF\r\n",
                             "A\n\tB\n\t\tC\n\tD\nE\n\tF\n"},
                    ReadCase{"BlanksCountAsLevelsToo", "A\n B\n \tC\n", "A\n\tB\n\t\tC\n"},
                    ReadCase{"BlankLinesAreSkipped", "\r\nA\r\n\r\n\tB\r\n  \r\n\t\r\n\tC\r\n\r\n",
                             "A\n\tB\n\tC\n"},
                    ReadCase{"LineFeedsAndCarriageReturnsAlone", "A\n\tB\r\tC\nD", "A\n\tB\n\tC\nD\n"},
                    ReadCase{"AFirstLineNestedDeepStaysARoot", "\t\tA\n\t\t\tB\n\t\tC\n\tD\n\t\tE\n",
                             "A\n\tB\nC\nD\n\tE\n"},
                    ReadCase{"TrailingBlanksBelongToTheText", "A \n\tB\t\n", "A \n\tB\t\n"},
                    ReadCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// Going from level 1 straight to level 3 throws an EQMException whose message names level 3 and
// the item.
TEST(HierarchyFileReadingErrors, ALineTwoLevelsDeeperNamesItsLevelAndItem)
{
    try {
        ReadHierarchyText(S("A\n\tB\n\t\t\tC\n"));
        FAIL() << "no error";
    } catch (const EQMException &error) {
        EXPECT_EQ(S("Invalid level (3) for item \"C\""), error.Message());
    }
}

TEST(HierarchyFileWriting, UnicodeWithItsMarkAndCrLfReadsBackByteForByte)
{
    const TClassTree tree =
        ReadHierarchyText(S("TObject\n\tTPersistent\n\t\tTÜmlaut\n\t\t\t日本\nIInterface\n"));
    // HierarchyBytes writes UTF-16LE behind the FF FE mark, with CRLF after every line including
    // the last.
    const QByteArray bytes = HierarchyBytes(tree);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(S("TObject\r\n\tTPersistent\r\n\t\tTÜmlaut\r\n\t\t\t日本\r\nIInterface\r\n"),
              TEncoding::Utf16LE()->Decode(QByteArrayView(bytes).sliced(2)));
    // Reading the bytes back and writing them again gives identical bytes, and so does saving to a
    // file and loading it.
    EXPECT_EQ(bytes, HierarchyBytes(ReadHierarchyBytes(bytes)));

    QTemporaryDir dir;
    const QString file = dir.filePath(S("Tree.chf"));
    SaveHierarchyFile(file, tree);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, saved.readAll());
    EXPECT_EQ(bytes, HierarchyBytes(LoadHierarchyFile(file)));
}

// The tree is read correctly behind each of the three byte order marks. Bytes with no mark are
// read in the Ansi code page. The non-ASCII "Ä" makes a wrong decoding show up.
TEST(HierarchyFileReadingEncodings, EachByteOrderMarkAndTheCodePageWithoutOne)
{
    const QString text = S("TObject\r\n\tTÄrger\r\n");
    const QString expected = S("TObject\n\tTÄrger\n");
    for (const TEncoding *encoding : {TEncoding::Utf8(), TEncoding::Utf16LE(), TEncoding::Utf16BE()}) {
        const QByteArray bytes = encoding->Preamble().toByteArray() + encoding->Encode(text);
        EXPECT_EQ(expected, TreeText(ReadHierarchyBytes(bytes))) << encoding->Name().toStdString();
    }
    EXPECT_EQ(expected, TreeText(ReadHierarchyBytes(TEncoding::Ansi()->Encode(text))));
}

// Source lists are written as UTF-8 behind EF BB BF, with CRLF after every path including the
// last. Non-ASCII names and a backslash path load back unchanged.
TEST(SourceLists, WrittenAsUtf8WithItsMarkSoEveryPathSurvives)
{
    const QStringList files = L({"Ünits/Main.pas", "日本/Forms.pas", "Old\\Cé.pas"});
    const QByteArray bytes = SourceListBytes(files);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith(".pas\r\n"));

    QTemporaryDir dir;
    const QString list = dir.filePath(S("Units.sls"));
    SaveSourceList(list, files);
    EXPECT_EQ(files, LoadSourceList(list));
}

TEST(SourceLists, BlankLinesAreSkippedAndOtherLinesKeptAsTheyStand)
{
    // Empty and whitespace-only lines are dropped, the leading blank of " b.pas" is kept, and a
    // last line with no line end is still read.
    EXPECT_EQ(L({"a.pas", " b.pas", "c.pas"}), ReadSourceListText(S("\r\na.pas\r\n\r\n b.pas\n   \nc.pas")));
}

TEST(DefaultHierarchyFile, ReadWithBlankLinesSkippedAndBlanksTrimmed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(S("DefaultHierarchy.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file contains a blank line, a line padded with blanks, and a duplicate line.
    out.write("TPersistent=TObject\r\n\r\n  TComponent=TPersistent  \r\nTPersistent=TObject\r\n");
    out.close();
    TDefaultHierarchy defaults;
    // An empty return value means there was no warning.
    EXPECT_EQ(QString(), LoadDefaultHierarchy(file, defaults));
    // The lines come back trimmed, with the duplicate removed and in sorted order: TComponent
    // comes before TPersistent even though it was written second.
    EXPECT_EQ(L({"TComponent=TPersistent", "TPersistent=TObject"}), defaults.Lines());
}

TEST(DefaultHierarchyFile, MissingLeavesItEmptyWithAWarningNamingTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(S("DefaultHierarchy.txt"));
    TDefaultHierarchy defaults;
    defaults.SetLines(L({"TOld=TObject"}));
    const QString warning = LoadDefaultHierarchy(file, defaults);
    EXPECT_TRUE(warning.contains(file)) << warning.toStdString();
    // The earlier content is cleared even though the file could not be read.
    EXPECT_EQ(0, defaults.Count());
}

TEST(DefaultHierarchyFile, TheShippedOneLeadsTheClassLibraryToItsRoots)
{
    TDefaultHierarchy defaults;
    ASSERT_EQ(QString(),
              LoadDefaultHierarchy(S(QM_TEST_DATA_DIR "/../../wizards/DefaultHierarchy.txt"), defaults));
    // The shipped file is expected to have more than 250 entries.
    EXPECT_GT(defaults.Count(), 250);
    // Every class the file names, each with the ancestor the file gives it.
    TClassTree everything;
    TClassTreeBuilder builder(everything, {}, defaults, BuiltInClassRegistry());
    everything.AddRoot(S("TObject"));
    everything.AddRoot(S("IInterface"));
    for (const QString &line : defaults.Lines())
        builder.AddClassNode(ClassMapping::FromLine(line).Name, QString());
    EXPECT_EQ(QStringList(), everything.UnresolvedRoots());
    // The tree ends up with as many nodes as the file has lines.
    EXPECT_EQ(defaults.Count(), everything.Count());
}

} // namespace
