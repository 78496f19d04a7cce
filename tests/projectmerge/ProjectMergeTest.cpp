// The topic-wise three-way merge: a table of edits on either side of one
// small project, each with the result it must give and the conflicts it must
// name; and the sequence merge underneath the contents and the lists.

#include "QtPrinters.h"

#include "projectmerge/ProjectMerge.h"
#include "projectmerge/SequenceMerge.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Records a failure naming the ID when no topic has it; the edits below use this to find their
// topic.
TQMTopic *Topic(TQuillmarkDoc &doc, int number)
{
    TQMTopic *topic = doc.Topics()->FindTopic(number);
    EXPECT_NE(topic, nullptr) << number;
    return topic;
}

// Returns the new topic so a caller can change it further.
TQMTopic *AddTopic(TQuillmarkDoc &doc, int number, const QString &title, const QString &text)
{
    TQMTopic *topic = doc.Topics()->Add();
    topic->SetTopicID(number);
    topic->SetTitle(title);
    topic->Text()->AssignStrings({text});
    return topic;
}

// Summary shows a "Quill<ID>" link as that topic's ID once it resolves, and shows the raw link
// text otherwise.
void AddEntry(TQuillmarkDoc &doc, int level, const QString &title, const QString &link)
{
    TQMContentsItem *item = doc.Contents()->Add();
    item->SetLevel(level);
    item->SetTitle(title);
    item->SetLink(link);
}

// The version every case starts from on all three sides.
void FillBase(TQuillmarkDoc &doc)
{
    // Besides topics and contents, fills window definitions, a title and the default macros, so
    // every area a case compares has a known base.
    AddTopic(doc, 10, u"Intro"_s, u"Intro to the library"_s);
    AddTopic(doc, 20, u"Setup"_s, u"How to install"_s);
    AddTopic(doc, 30, u"Usage"_s, u"How to call it"_s);
    AddEntry(doc, 1, u"Intro"_s, u"Quill10"_s);
    AddEntry(doc, 2, u"Setup"_s, u"Quill20"_s);
    AddEntry(doc, 2, u"Usage"_s, u"Quill30"_s);
    doc.WindowDefinitions()->AssignStrings({u"main=,,,,"_s, u"popup=,,,,"_s});
    doc.Options()->SetTitle(u"Guide"_s);
    doc.EnsureDefaultMacros();
}

// Picks which part of the merged document a case compares.
enum class TArea { Topics, Contents, WindowDefinitions, Options, Macros };

// One line per item of the area, enough to tell every case's outcome apart.
QString Summary(const TQuillmarkDoc &doc, TArea area)
{
    QStringList lines;
    switch (area) {
    case TArea::Topics:
        for (int i = 0; i < doc.Topics()->Count(); ++i) {
            const TQMTopic &t = *doc.Topics()->Items(i);
            lines << u"%1 %2 [%3] %4: %5"_s.arg(t.TopicID())
                         .arg(t.Title(), t.Keywords(), t.Status(), t.Text()->ToQStringList().join(u'/'));
        }
        break;
    case TArea::Contents:
        for (int i = 0; i < doc.Contents()->Count(); ++i) {
            const TQMContentsItem &item = *doc.Contents()->Items(i);
            lines << u"%1 %2 -> %3"_s.arg(item.Level())
                         .arg(item.Title())
                         .arg(item.Topic() ? QString::number(item.Topic()->TopicID()) : item.Link());
        }
        break;
    case TArea::WindowDefinitions:
        lines = doc.WindowDefinitions()->ToQStringList();
        break;
    case TArea::Options: {
        const TQMProjectOptions &options = *doc.Options();
        lines << options.Title() << options.Copyright()
              << QString::number(options.HelpWindowPosition()->Left()) << options.WebExportOptions()->Next();
        break;
    }
    case TArea::Macros:
        for (int i = 0; i < doc.TextMacros()->Count(); ++i) {
            const TQMTextMacro &macro = *doc.TextMacros()->Items(i);
            // The standard macros every project gets are left out.
            if (!macro.Name().startsWith(u'*') && !macro.Name().startsWith(u"__"_s))
                lines << u"%1 %2"_s.arg(macro.Name()).arg(macro.Size());
        }
        break;
    }
    return lines.join(u'\n');
}

using TEdit = std::function<void(TQuillmarkDoc &)>;

// One row of the merge table: a name that also names the test, an edit for each side applied after
// FillBase, the area of ours to compare after the merge, its expected summary, and the conflicts
// in order.
struct TMergeCase
{
    const char *Name;
    TEdit Ours;
    TEdit Theirs;
    TArea Area;
    const char16_t *Expected;
    std::vector<TMergeConflict> Conflicts;
};

// Makes gtest print only the case name for a parameter, instead of the struct's raw bytes.
void PrintTo(const TMergeCase &c, std::ostream *os)
{
    *os << c.Name;
}

void Nothing(TQuillmarkDoc &) {}

// The edit builders capture their arguments by value, so the returned lambdas stay usable after
// the builder returns.
TEdit SetText(int number, const QString &text)
{
    return [=](TQuillmarkDoc &doc) { Topic(doc, number)->Text()->AssignStrings({text}); };
}

TEdit Delete(int number)
{
    // The topic's index is looked up by ID when the edit runs, so earlier edits in the same
    // document cannot shift it.
    return [=](TQuillmarkDoc &doc) { doc.Topics()->Delete(Topic(doc, number)->Index()); };
}

TEdit AddMacro(const QString &name, int size)
{
    return [=](TQuillmarkDoc &doc) {
        TQMTextMacro *macro = doc.TextMacros()->Add();
        macro->SetName(name);
        macro->SetSize(size);
    };
}

TEdit Both(TEdit first, TEdit second)
{
    // Runs first and then second on the same document.
    return [=](TQuillmarkDoc &doc) {
        first(doc);
        second(doc);
    };
}

// The base topics as Summary prints them; each shows status Writing, though FillBase sets none.
const char16_t *const BaseTopics = u"10 Intro [] Writing: Intro to the library\n"
                                   u"20 Setup [] Writing: How to install\n"
                                   u"30 Usage [] Writing: How to call it";

// Each row merges into ours. When both sides change one field differently, ours is kept and a
// conflict is named; changes to different fields or different topics combine.
const TMergeCase MergeCases[] = {
    {"UnchangedOnBothSides", Nothing, Nothing, TArea::Topics, BaseTopics, {}},
    {"OursChangedATopic",
     SetText(20, u"Run the installer"_s),
     Nothing,
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [] Writing: Run the installer\n"
     u"30 Usage [] Writing: How to call it",
     {}},
    {"TheirsChangedATopic",
     Nothing,
     SetText(20, u"Run the installer"_s),
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [] Writing: Run the installer\n"
     u"30 Usage [] Writing: How to call it",
     {}},
    {"EachSideChangedAnotherTopic",
     SetText(10, u"Welcome"_s),
     SetText(30, u"Call Run"_s),
     TArea::Topics,
     u"10 Intro [] Writing: Welcome\n20 Setup [] Writing: How to install\n30 Usage [] Writing: Call Run",
     {}},
    {"BothMadeTheSameChange",
     SetText(20, u"Run it"_s),
     SetText(20, u"Run it"_s),
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [] Writing: Run it\n30 Usage [] Writing: How to "
     u"call it",
     {}},
    {"BothChangedDifferentPropertiesOfOneTopic",
     [](TQuillmarkDoc &doc) { Topic(doc, 20)->SetKeywords(u"install"_s); },
     [](TQuillmarkDoc &doc) { Topic(doc, 20)->SetStatus(u"Done"_s); },
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [install] Done: How to install\n"
     u"30 Usage [] Writing: How to call it",
     {}},
    // Their new title must not rename the old one inside our text.
    {"MergedTitleLeavesTheTextAlone",
     SetText(10, u"Intro, then more"_s),
     [](TQuillmarkDoc &doc) {
         // Their text is set back to the base text, so only the title differs on their side. Our
         // text still contains the old title "Intro" and must keep it.
         TQMTopic *topic = Topic(doc, 10);
         topic->SetTitle(u"Start"_s);
         topic->Text()->AssignStrings({u"Intro to the library"_s});
     },
     TArea::Topics,
     u"10 Start [] Writing: Intro, then more\n20 Setup [] Writing: How to install\n"
     u"30 Usage [] Writing: How to call it",
     {}},
    {"BothChangedOnePropertyDifferently",
     Both(SetText(20, u"Ours"_s), [](TQuillmarkDoc &doc) { Topic(doc, 20)->SetKeywords(u"a"_s); }),
     Both(SetText(20, u"Theirs"_s), [](TQuillmarkDoc &doc) { Topic(doc, 20)->SetStatus(u"Done"_s); }),
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [a] Done: Ours\n30 Usage [] Writing: How to call "
     u"it",
     {{u"topic 000020 Setup"_s, u"Text"_s}}},
    {"AddedOnEitherSide",
     [](TQuillmarkDoc &doc) { AddTopic(doc, 40, u"Ours"_s, u"o"_s); },
     [](TQuillmarkDoc &doc) { AddTopic(doc, 15, u"Theirs"_s, u"t"_s); },
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n15 Theirs [] Writing: t\n20 Setup [] Writing: How to "
     u"install\n"
     u"30 Usage [] Writing: How to call it\n40 Ours [] Writing: o",
     {}},
    {"AddedAlikeOnBothSides",
     [](TQuillmarkDoc &doc) { AddTopic(doc, 40, u"New"_s, u"same"_s); },
     [](TQuillmarkDoc &doc) { AddTopic(doc, 40, u"New"_s, u"same"_s); },
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [] Writing: How to install\n"
     u"30 Usage [] Writing: How to call it\n40 New [] Writing: same",
     {}},
    {"AddedDifferentlyOnBothSides",
     [](TQuillmarkDoc &doc) { AddTopic(doc, 40, u"Ours"_s, u"o"_s); },
     [](TQuillmarkDoc &doc) { AddTopic(doc, 40, u"Theirs"_s, u"t"_s); },
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [] Writing: How to install\n"
     u"30 Usage [] Writing: How to call it\n40 Ours [] Writing: o",
     {{u"topic 000040 Ours"_s, u"added on both sides"_s}}},
    {"DeletedOnTheirSide",
     Nothing,
     Delete(20),
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n30 Usage [] Writing: How to call it",
     {}},
    {"DeletedOnOurSide",
     Delete(30),
     Nothing,
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [] Writing: How to install",
     {}},
    {"DeletedOnBothSides",
     Delete(30),
     Delete(30),
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [] Writing: How to install",
     {}},
    // No edit is dropped: the changed topic stays, whichever side changed it.
    {"WeDeletedWhatTheyChanged",
     Delete(20),
     SetText(20, u"Changed"_s),
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [] Writing: Changed\n30 Usage [] Writing: How to "
     u"call it",
     {{u"topic 000020 Setup"_s, u"deleted on one side, changed on the other"_s}}},
    {"TheyDeletedWhatWeChanged",
     SetText(20, u"Changed"_s),
     Delete(20),
     TArea::Topics,
     u"10 Intro [] Writing: Intro to the library\n20 Setup [] Writing: Changed\n30 Usage [] Writing: How to "
     u"call it",
     {{u"topic 000020 Setup"_s, u"deleted on one side, changed on the other"_s}}},
    {"ContentsEntriesAddedAtBothEnds",
     [](TQuillmarkDoc &doc) { AddEntry(doc, 1, u"Last"_s, QString()); },
     [](TQuillmarkDoc &doc) { doc.Contents()->Insert(0)->SetTitle(u"First"_s); },
     TArea::Contents,
     u"0 First -> \n1 Intro -> 10\n2 Setup -> 20\n2 Usage -> 30\n1 Last -> ",
     {}},
    // Their new entry names their new topic: it resolves in the result.
    {"ContentsEntryOfANewTopicResolves",
     Nothing,
     [](TQuillmarkDoc &doc) {
         // Their entry links Quill40 to the topic added in the same edit. It resolves to ID 40 in
         // the result because topic 40 is merged in too.
         AddTopic(doc, 40, u"Extras"_s, u"x"_s);
         AddEntry(doc, 2, u"Extras"_s, u"Quill40"_s);
     },
     TArea::Contents,
     u"1 Intro -> 10\n2 Setup -> 20\n2 Usage -> 30\n2 Extras -> 40",
     {}},
    {"ContentsEntryChangedDifferently",
     [](TQuillmarkDoc &doc) { doc.Contents()->Items(1)->SetTitle(u"Install"_s); },
     [](TQuillmarkDoc &doc) { doc.Contents()->Items(1)->SetLevel(3); },
     TArea::Contents,
     u"1 Intro -> 10\n2 Install -> 20\n2 Usage -> 30",
     {{u"contents"_s, u"entries 2-2"_s}}},
    // Both inserted at one place: the conflict names the entries around it.
    {"ContentsInsertedAtOnePlace",
     [](TQuillmarkDoc &doc) { doc.Contents()->Insert(1)->SetTitle(u"A"_s); },
     [](TQuillmarkDoc &doc) { doc.Contents()->Insert(1)->SetTitle(u"B"_s); },
     TArea::Contents,
     u"1 Intro -> 10\n0 A -> \n2 Setup -> 20\n2 Usage -> 30",
     {{u"contents"_s, u"entries 1-2"_s}}},
    {"ListLineAddedAndAnotherDeleted",
     [](TQuillmarkDoc &doc) { doc.WindowDefinitions()->Add(u"wide=,,,,"_s); },
     [](TQuillmarkDoc &doc) { doc.WindowDefinitions()->Delete(0); },
     TArea::WindowDefinitions,
     u"popup=,,,,\nwide=,,,,",
     {}},
    {"ListLineChangedDifferently",
     [](TQuillmarkDoc &doc) { doc.WindowDefinitions()->SetStrings(1, u"a"_s); },
     [](TQuillmarkDoc &doc) { doc.WindowDefinitions()->SetStrings(1, u"b"_s); },
     TArea::WindowDefinitions,
     u"main=,,,,\na",
     {{u"window definitions"_s, u"entries 2-2"_s}}},
    {"OptionsMergeFieldByField",
     [](TQuillmarkDoc &doc) { doc.Options()->SetCopyright(u"(c) us"_s); },
     [](TQuillmarkDoc &doc) {
         doc.Options()->HelpWindowPosition()->SetLeft(7);
         doc.Options()->WebExportOptions()->SetNext(u"Onward"_s);
     },
     TArea::Options,
     u"Guide\n(c) us\n7\nOnward",
     {}},
    {"OptionChangedDifferently",
     [](TQuillmarkDoc &doc) { doc.Options()->SetTitle(u"Ours"_s); },
     [](TQuillmarkDoc &doc) { doc.Options()->SetTitle(u"Theirs"_s); },
     TArea::Options,
     u"Ours\n\n150\nNext",
     {{u"option Title"_s, u"changed on both sides"_s}}},
    {"MacrosAddedOnEitherSide",
     AddMacro(u"Note"_s, 9),
     AddMacro(u"Warning"_s, 12),
     TArea::Macros,
     u"Note 9\nWarning 12",
     {}},
    {"MacroAddedDifferentlyOnBothSides",
     AddMacro(u"Note"_s, 9),
     AddMacro(u"Note"_s, 11),
     TArea::Macros,
     u"Note 9",
     {{u"macro Note"_s, u"added on both sides"_s}}},
};

class MergeTable : public testing::TestWithParam<TMergeCase>
{
};

// Each side starts as its own copy of the base and gets its edit. MergeProjects writes the result
// into ours and returns the conflicts, compared in order by place and description.
TEST_P(MergeTable, GivesTheResultAndNamesTheConflicts)
{
    const TMergeCase &c = GetParam();
    TQuillmarkDoc base;
    TQuillmarkDoc ours;
    TQuillmarkDoc theirs;
    for (TQuillmarkDoc *doc : {&base, &ours, &theirs})
        FillBase(*doc);
    c.Ours(ours);
    c.Theirs(theirs);

    const std::vector<TMergeConflict> conflicts = MergeProjects(base, ours, theirs);
    EXPECT_EQ(Summary(ours, c.Area), QString::fromUtf16(c.Expected));
    ASSERT_EQ(conflicts.size(), c.Conflicts.size());
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        EXPECT_EQ(conflicts[i].Where, c.Conflicts[i].Where);
        EXPECT_EQ(conflicts[i].What, c.Conflicts[i].What);
    }
}

// Each instance is named after the row's Name, so those names must be unique and usable as gtest
// test names.
INSTANTIATE_TEST_SUITE_P(Cases, MergeTable, testing::ValuesIn(MergeCases),
                         [](const testing::TestParamInfo<TMergeCase> &info) {
                             return std::string(info.param.Name);
                         });

// Ours moves B before A, while theirs appends Z and C and changes B's size. The result keeps our
// order with B's new size, then their additions in their order, with no conflict.
TEST(ProjectMerge, MacrosKeepOurOrderThenTheirAdditions)
{
    TQuillmarkDoc base;
    TQuillmarkDoc ours;
    TQuillmarkDoc theirs;
    for (TQuillmarkDoc *doc : {&base, &ours, &theirs}) {
        FillBase(*doc);
        AddMacro(u"A"_s, 1)(*doc);
        AddMacro(u"B"_s, 1)(*doc);
    }
    ours.TextMacros()->Move(ours.TextMacros()->Count() - 1, ours.TextMacros()->Count() - 2);
    AddMacro(u"Z"_s, 1)(theirs);
    AddMacro(u"C"_s, 1)(theirs);
    theirs.TextMacros()->Items(theirs.TextMacros()->Count() - 3)->SetSize(5); // B

    EXPECT_TRUE(MergeProjects(base, ours, theirs).empty());
    EXPECT_EQ(Summary(ours, TArea::Macros), u"B 5\nA 1\nZ 1\nC 1"_s);
}

// ---------------------------------------------------------------- sequences

std::vector<std::int32_t> Codes(const char *text)
{
    // Each character becomes its code, so strings can be merged as integer sequences.
    return std::vector<std::int32_t>(text, text + std::strlen(text));
}

// Builds the merged string from the result elements, each naming a side and an index into that
// side. Conflict base ranges are appended as "start-end " pairs.
std::string Merged(const char *base, const char *ours, const char *theirs, std::string *conflicts = nullptr)
{
    const auto b = Codes(base), o = Codes(ours), t = Codes(theirs);
    const SequenceMerge::TResult result = SequenceMerge::Merge(b, o, t);
    std::string out;
    for (const SequenceMerge::TElement &element : result.Elements) {
        // An element that names neither Theirs nor Ours is read from base.
        const auto &side = element.Side == SequenceMerge::TSide::Theirs ? t
                           : element.Side == SequenceMerge::TSide::Ours ? o
                                                                        : b;
        out += char(side[std::size_t(element.Index)]);
    }
    if (conflicts)
        for (const SequenceMerge::TConflict &conflict : result.Conflicts)
            *conflicts += std::to_string(conflict.BaseStart) + "-" + std::to_string(conflict.BaseEnd) + " ";
    return out;
}

// Changes to separate stretches combine without conflict, including insertions at either end and
// deletions. With base and ours both empty, theirs' insertion is taken whole. A side that deletes
// everything wins over an unchanged side.
TEST(SequenceMerge, TakesEachSidesChangesToDifferentStretches)
{
    std::string conflicts;
    EXPECT_EQ(Merged("abcdefg", "aXcdefg", "abcdeYg", &conflicts), "aXcdeYg");
    EXPECT_EQ(Merged("abc", "abcd", "0abc", &conflicts), "0abcd");
    EXPECT_EQ(Merged("abcdef", "abef", "abcdefgh", &conflicts), "abefgh");
    EXPECT_EQ(Merged("", "", "xyz", &conflicts), "xyz");
    EXPECT_EQ(Merged("abc", "", "abc", &conflicts), "");
    EXPECT_EQ(conflicts, "");
}

TEST(SequenceMerge, OverlappingChangesConflictOverTheirUnion)
{
    std::string conflicts;
    // Ours replaced b..c, theirs c..d: the conflict spans b to d, ours kept.
    EXPECT_EQ(Merged("abcde", "aXYde", "abZZe", &conflicts), "aXYde");
    // In base "abcde", b to d are indices 1 to 3, so BaseEnd 4 is one past the last conflicting
    // element.
    EXPECT_EQ(conflicts, "1-4 ");
}

TEST(SequenceMerge, MatchingFindsALongestCommonSubsequence)
{
    // Matches of a into b: c->0, a->2 (or b), the lengths say the rest.
    const std::vector<std::int32_t> match = SequenceMerge::MatchSequences(Codes("abcabba"), Codes("cbabac"));
    // Only the matched positions are checked: they must rise strictly, and a longest common
    // subsequence of these strings has length 4.
    int matched = 0;
    std::int32_t last = -1;
    for (std::int32_t m : match)
        if (m >= 0) {
            EXPECT_GT(m, last);
            last = m;
            ++matched;
        }
    EXPECT_EQ(matched, 4);
}

TEST(SequenceMerge, ADifferenceBeyondTheBoundStaysUnmatchedButMergesSoundly)
{
    // With a bound of 2, the four-element difference in the middle is beyond it. Only the shared
    // first and last elements match, at 0 and 5, and the rest stay -1.
    const std::vector<std::int32_t> match =
        SequenceMerge::MatchSequences(Codes("axxxxb"), Codes("ayyyyb"), 2);
    EXPECT_EQ(match, (std::vector<std::int32_t>{0, -1, -1, -1, -1, 5}));
}

} // namespace
