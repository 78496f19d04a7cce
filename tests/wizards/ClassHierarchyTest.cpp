// Building the class tree from the mapping, the default hierarchy and the
// registry; the mapping's updates from the selection and from source units.

#include "wizards/ClassHierarchy.h"
#include "foundation/Exceptions.h"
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

// Knows no class, so in the cases that use it ancestors come only from the mapping and the default
// hierarchy.
const TClassRegistry EmptyRegistry{};
// Knows TPersistent, and spells TFoo its own way with a parent of its own.
const TClassRegistry TestRegistry{
    {QStringLiteral("TObject"), QString()},
    {QStringLiteral("TPersistent"), QStringLiteral("TObject")},
    {QStringLiteral("TFoo"), QStringLiteral("TPersistent")},
};

// One tree-building case: mapping and defaults are "Class=Ancestor" rows, expectedTree prints each
// node on its own line indented one tab per level, and unresolved lists the roots whose chains
// could not be completed.
struct TreeCase
{
    const char *name;
    std::vector<const char *> mapping;
    std::vector<const char *> defaults;
    std::vector<const char *> selected;
    const TClassRegistry *registry;
    const char *expectedTree;
    std::vector<const char *> unresolved;
};

// Lets googletest name a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const TreeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClassTreeBuilding : public testing::TestWithParam<TreeCase>
{
};

// The same inputs drive every case: defaults and selection are filled from the case, the mapping
// is parsed from its rows, and both the printed tree and the unresolved roots must match.
TEST_P(ClassTreeBuilding, BuildsTheChainsOfTheSelectedClasses)
{
    const TreeCase &c = GetParam();
    TDefaultHierarchy defaults;
    defaults.SetLines(L(c.defaults));
    TSelectedClasses selected;
    // The second argument of Add is not used by tree building in these cases, so nullptr is
    // enough.
    for (const QString &name : L(c.selected))
        selected.Add(name, nullptr);
    TClassTree tree;
    BuildClassTree(tree, ClassMapping::FromLines(L(c.mapping)), defaults, *c.registry, selected);
    EXPECT_EQ(S(c.expectedTree), TreeText(tree));
    EXPECT_EQ(L(c.unresolved), tree.UnresolvedRoots());
}

// Case names double as test names, so each must be unique and a valid identifier. Traced examples:
// with tfoo=TBar but a registry giving TFoo the parent TPersistent, the registry's spelling and
// parent win, so TFoo sits under TObject>TPersistent while TBar hangs under TObject by its own
// row. In the three-class loop TX=TY, TY=TZ, TZ=TX, walking up from TY closes the loop at TX,
// which becomes the root and is reported unresolved. TOther is not selected and disappears, while
// Exception, which has no row, still lands under TObject.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassTreeBuilding,
    testing::Values(TreeCase{"ChainThroughTheDefaultHierarchy",
                             {"TMyClass=TMyAncestorClass", "TMyAncestorClass=TPersistent"},
                             {"TPersistent=TObject"},
                             {"TMyClass"},
                             &EmptyRegistry,
                             "TObject\n\tTPersistent\n\t\tTMyAncestorClass\n\t\t\tTMyClass\n",
                             {}},
                    TreeCase{"ChainThroughAnAncestorOnlyTheRegistryKnows",
                             {"TMyClass=TMyAncestorClass", "TMyAncestorClass=TPersistent"},
                             {},
                             {"TMyClass"},
                             &TestRegistry,
                             "TObject\n\tTPersistent\n\t\tTMyAncestorClass\n\t\t\tTMyClass\n",
                             {}},
                    TreeCase{"TheRegistryWinsAndSpellsTheName",
                             {"tfoo=TBar", "TBar=TObject"},
                             {},
                             {"TFOO", "TBar"},
                             &TestRegistry,
                             "TObject\n\tTBar\n\tTPersistent\n\t\tTFoo\n",
                             {}},
                    TreeCase{"UnknownAncestorHangsUnderARootOfItsName",
                             {"TFoo=TNowhere"},
                             {},
                             {"TFoo"},
                             &EmptyRegistry,
                             "TNowhere\n\tTFoo\n",
                             {"TNowhere"}},
                    TreeCase{"EmptyAncestorHangsUnderAnEmptyRoot",
                             {"TFoo="},
                             {},
                             {"TFoo"},
                             &EmptyRegistry,
                             "\n\tTFoo\n",
                             {""}},
                    TreeCase{"EmptyAncestorTakenFromTheDefaultHierarchy",
                             {"TFoo="},
                             {"TFoo=TComponent", "TComponent=TPersistent", "TPersistent=TObject"},
                             {"TFoo"},
                             &EmptyRegistry,
                             "TObject\n\tTPersistent\n\t\tTComponent\n\t\t\tTFoo\n",
                             {}},
                    TreeCase{"TwoClassesEachOthersAncestor",
                             {"TA=TB", "TB=TA"},
                             {},
                             {"TA", "TB"},
                             &EmptyRegistry,
                             "TA\n\tTB\n",
                             {"TA"}},
                    TreeCase{"ClassItsOwnAncestor", {"TA=TA"}, {}, {"TA"}, &EmptyRegistry, "TA\n", {"TA"}},
                    TreeCase{"LoopInTheDefaultHierarchy",
                             {"TA=TB"},
                             {"TB=TC", "TC=TB"},
                             {"TA"},
                             &EmptyRegistry,
                             "TB\n\tTA\n",
                             {"TB"}},
                    TreeCase{"LoopInTheSecondChainOfAMapping",
                             {"TOk=TObject", "TX=TY", "TY=TZ", "TZ=TX"},
                             {},
                             {"TOk", "TY"},
                             &EmptyRegistry,
                             "TObject\n\tTOk\nTX\n\tTZ\n\t\tTY\n",
                             {"TX"}},
                    TreeCase{"RepeatedRowsChangeNothing",
                             {"TFoo=TObject", "TFoo=TObject", "TFoo=TObject"},
                             {},
                             {"TFoo"},
                             &EmptyRegistry,
                             "TObject\n\tTFoo\n",
                             {}},
                    TreeCase{"ChildrenSortedAndUnselectedBranchesPruned",
                             {"TZeta=TObject", "TAlpha=TObject", "TOther=TObject", "IFoo=IInterface"},
                             {},
                             {"TZeta", "TAlpha", "IFoo", "Exception"},
                             &EmptyRegistry,
                             "IInterface\n\tIFoo\nTObject\n\tException\n\tTAlpha\n\tTZeta\n",
                             {}},
                    TreeCase{
                        "NothingSelectedLeavesNothing", {"TFoo=TObject"}, {}, {}, &EmptyRegistry, "", {}}),
    [](const testing::TestParamInfo<TreeCase> &info) { return std::string(info.param.name); });

// A chain as long as a generated class library must be walked without the
// stack growing with it, whichever end of it comes first in the mapping.
TEST(ClassTreeBuildingDeep, LongChainsInEitherOrder)
{
    // 20000 rows T0=T1 ... T19999=T20000 plus T20000=TObject give 20001 classes under TObject, so
    // the tree holds Length + 2 = 20002 nodes and T0 sits at level Length + 1 = 20001.
    constexpr int Length = 20000;
    QStringList down;
    for (int i = 0; i < Length; ++i)
        down.append(QStringLiteral("T%1=T%2").arg(i).arg(i + 1));
    down.append(QStringLiteral("T%1=TObject").arg(Length));
    // The same rows reversed, so TObject's child comes first and the walk from T0 meets every
    // ancestor before its row is reached.
    QStringList up(down.crbegin(), down.crend());
    for (const QStringList &lines : {down, up}) {
        TSelectedClasses selected;
        selected.Add(QStringLiteral("T0"), nullptr);
        TClassTree tree;
        BuildClassTree(tree, ClassMapping::FromLines(lines), TDefaultHierarchy(), EmptyRegistry, selected);
        // Looked up as "t0" but asked again as "T0" below: node lookup ignores case.
        ASSERT_NE(nullptr, tree.FindNode(QStringLiteral("t0")));
        EXPECT_EQ(Length + 1, tree.FindNode(QStringLiteral("T0"))->Level());
        EXPECT_EQ(Length + 2, tree.Count());
        EXPECT_TRUE(tree.UnresolvedRoots().isEmpty());
    }
}

// Rows differing only in case are one row, and the spelling kept is the first one read (TFoo=TBar,
// not tfoo=tbar); TFoo=TOther is a different row and stays. Ancestor gives the first row's
// ancestor, and Contains looks at class names only, so TQux, an ancestor alone, is not contained.
TEST(DefaultHierarchy, SortedWithRepeatsInAnyCaseKeptOnce)
{
    TDefaultHierarchy defaults;
    defaults.SetLines(L({"TFoo=TBar", "TBaz=TQux", "tfoo=tbar", "TFoo=TOther"}));
    EXPECT_EQ(L({"TBaz=TQux", "TFoo=TBar", "TFoo=TOther"}), defaults.Lines());
    EXPECT_EQ(QStringLiteral("TBar"), defaults.Ancestor(QStringLiteral("TFOO")));
    EXPECT_TRUE(defaults.Contains(QStringLiteral("tbaz")));
    EXPECT_FALSE(defaults.Contains(QStringLiteral("TQux")));
}

// Existing rows stay as they are, repeats included, and the rows for the selection are appended
// after them. TFoo's appended row takes the ancestor of its first matching row (TBar, not TLater),
// TFOO adds no further row, TNew has no row and gets an empty ancestor, and the appended rows come
// out as TFoo before TNew, which is not the order of Add.
TEST(SelectedClassesToMapping, EachSelectedClassGetsARowAgain)
{
    TClassMapping mapping = ClassMapping::FromLines(L({"TFoo=TBar", "TAncestor=TObject", "tfoo=TLater"}));
    TSelectedClasses selected;
    selected.Add(QStringLiteral("TNew"), nullptr);
    selected.Add(QStringLiteral("TFoo"), nullptr);
    selected.Add(QStringLiteral("TFOO"), nullptr);
    AddSelectedClassesToMapping(mapping, selected);
    EXPECT_EQ(L({"TFoo=TBar", "TAncestor=TObject", "tfoo=TLater", "TFoo=TBar", "TNew="}),
              ClassMapping::ToLines(mapping));
}

class CalculatedMapping : public testing::Test
{
protected:
    // Uses EXPECT rather than ASSERT so that a failed open still returns the path and the test
    // goes on to report what the calculation makes of it.
    QString WriteUnit(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir dir;
};

// From the units: class(TBar, IBaz) yields TFoo=TBar because only the first name in the brackets
// is the ancestor, a bare class yields TPlain=TObject, an interface keeps its own ancestor, the
// forward declaration and the "class of" reference yield no rows, and the second unit's identical
// TFoo=TBar appears once. The hand-made rows then fill the gaps: TFoo=THandMade loses to the
// parsed row, TOther stays, and only the first two of the three TBlank rows remain. The result
// comes out sorted.
TEST_F(CalculatedMapping, ParsedAncestorsWinAndHandMadeRowsFillTheGaps)
{
    const QString first = WriteUnit(QStringLiteral("First.pas"), "unit First;\ninterface\ntype\n"
                                                                 "  TFoo = class(TBar, IBaz)\n  end;\n"
                                                                 "  TPlain = class\n  end;\n"
                                                                 "  IFoo = interface(IBar)\n  end;\n"
                                                                 "  TForward = class;\n"
                                                                 "  TRef = class of TBar;\n"
                                                                 "implementation\nend.\n");
    const QString second = WriteUnit(QStringLiteral("Second.pas"), "unit Second;\ninterface\ntype\n"
                                                                   "  TFoo = class(TBar)\n  end;\n"
                                                                   "implementation\nend.\n");
    const TClassMapping hand = ClassMapping::FromLines(
        L({"TFoo=THandMade", "TOther=TAncestor", "TBlank=", "TBlank=TSecond", "TBlank=TThird"}));
    EXPECT_EQ(
        L({"IFoo=IBar", "TBlank=", "TBlank=TSecond", "TFoo=TBar", "TOther=TAncestor", "TPlain=TObject"}),
        ClassMapping::ToLines(CalculateMapping(hand, {first, second})));
}

TEST_F(CalculatedMapping, AnUnreadableUnitFailsTheWholeCalculation)
{
    const QString unit =
        WriteUnit(QStringLiteral("Unit.pas"), "unit U;\ninterface\ntype TFoo = class(TBar) end;\nend.\n");
    // The second unit does not exist, so the whole call throws EFOpenError rather than returning
    // the rows from the first unit.
    EXPECT_THROW(CalculateMapping({}, {unit, dir.filePath(QStringLiteral("Missing.pas"))}), EFOpenError);
}

TEST(MappingOfATree, EveryNodeWithAParentInTreeOrder)
{
    // Node order follows the text, so TA stays after TB's subtree although it sorts before it.
    const TClassTree tree =
        HierarchyFiles::ReadHierarchyText(QStringLiteral("TObject\n\tTB\n\t\tTC\n\tTA\nTLoose\n\tTD\n"));
    // Only nodes with a parent give a row, so the roots TObject and TLoose have none, and rows
    // come in depth-first tree order.
    EXPECT_EQ(L({"TB=TObject", "TC=TB", "TA=TObject", "TD=TLoose"}),
              ClassMapping::ToLines(MappingFromTree(tree)));
}

} // namespace
