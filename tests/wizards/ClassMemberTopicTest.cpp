// Class member topics: the names, keywords and numbers a declaration gives,
// the topics and links a creation adds, and that it is one undo step.

#include "wizards/ClassMemberTopic.h"
#include "quillmarkdoc/QMClassTopics.h"
#include "quillmarkdoc/QMContents.h"
#include "quillmarkdoc/QMLinks.h"
#include "quillmarkdoc/QMTextMacros.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/DeclarationHelpers.h"

#include "QtPrinters.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace WizardTest;
using namespace ClassMember;

// ---------------------------------------------------------------- derived values

struct NamesCase
{
    // The class text is a class topic title: its first word is the class name used in keywords,
    // and its second word decides the class type word.
    const char *classText;
    const char *declaration;
    TMemberKind kind;
    const char *memberName;
    const char *title;
    const char *aKeywords;
    const char *keywords;
    const char *classType;
};

// Traced first row: "property MyProperty: TMyType;" names MyProperty, the kind Property gives the
// title "MyProperty property", AKeywords become Class_Member;Member_Kind;Member and Keywords
// Member,Class;Class,Member. The kind comes from the settings, not the declaration, so "property
// OnFail" with Event gives "OnFail event". A doubled space or a bare "property Tag;" still yields
// the name, and only an interface class text gives "interface", while object, exception and
// component give "class".
const NamesCase namesCases[] = {
    {"TMyClass class", "property MyProperty: TMyType;", TMemberKind::Property, "MyProperty",
     "MyProperty property", "TMyClass_MyProperty;MyProperty_Property;MyProperty",
     "MyProperty,TMyClass;TMyClass,MyProperty", "class"},
    {"TMyClass class", "procedure DoIt(Sender: TObject);", TMemberKind::Method, "DoIt", "DoIt method",
     "TMyClass_DoIt;DoIt_Method;DoIt", "DoIt,TMyClass;TMyClass,DoIt", "class"},
    {"TMyClass object", "property  X: Integer;", TMemberKind::Property, "X", "X property",
     "TMyClass_X;X_Property;X", "X,TMyClass;TMyClass,X", "class"},
    {"IMyIntf interface", "function Get: Integer;", TMemberKind::Method, "Get", "Get method",
     "IMyIntf_Get;Get_Method;Get", "Get,IMyIntf;IMyIntf,Get", "interface"},
    {"EMyError exception", "property OnFail: TNotifyEvent;", TMemberKind::Event, "OnFail", "OnFail event",
     "EMyError_OnFail;OnFail_Event;OnFail", "OnFail,EMyError;EMyError,OnFail", "class"},
    {"TMyComp component", "property Tag;", TMemberKind::Property, "Tag", "Tag property",
     "TMyComp_Tag;Tag_Property;Tag", "Tag,TMyComp;TMyComp,Tag", "class"},
};

TEST(ClassMemberNames, FollowFromTheDeclarationAndTheClassText)
{
    for (const NamesCase &c : namesCases) {
        SCOPED_TRACE(c.declaration);
        TClassMemberSettings settings;
        settings.ClassText = QString::fromUtf8(c.classText);
        settings.Declaration = QString::fromUtf8(c.declaration);
        settings.Kind = c.kind;
        EXPECT_EQ(QString::fromUtf8(c.memberName), MemberName(settings.Declaration));
        EXPECT_EQ(QString::fromUtf8(c.title), MemberTitle(settings));
        EXPECT_EQ(QString::fromUtf8(c.aKeywords), AKeywords(settings));
        EXPECT_EQ(QString::fromUtf8(c.keywords), Keywords(settings));
        EXPECT_EQ(QString::fromUtf8(c.classType), ClassTypeWord(settings.ClassText));
    }
}

TEST(ClassMemberNames, ADeclarationWithoutASecondWordNamesNoMember)
{
    // An empty declaration, a lone keyword, a lone punctuation mark or a single word all give an
    // empty name, which is what makes a creation refuse the declaration.
    for (const char *declaration : {"", "property", "property ", " ; ", "MyMethod"})
        EXPECT_EQ(QString(), MemberName(QString::fromUtf8(declaration))) << declaration;
}

TEST(ClassMemberNames, SectionIndexIgnoresCaseAndSendsUnknownLabelsToTheEnd)
{
    // "properties" still finds its label although the case differs.
    EXPECT_EQ(2, SectionIndex(QStringLiteral("properties")));
    EXPECT_EQ(5, SectionIndex(QStringLiteral("EXAMPLE")));
    // "Fields" is not a known label and gets index 7, after the known ones such as EXAMPLE at 5.
    EXPECT_EQ(7, SectionIndex(QStringLiteral("Fields")));
}

// ---------------------------------------------------------------- a small project

// A class topic as authors write them, a second class after it in the
// contents that already has a "Properties" book, and a plain topic.
class ClassMemberCreation : public testing::Test
{
protected:
    ClassMemberCreation()
    {
        // A non-zero undo stack size is what makes a creation push its snapshot; the tests read
        // undo.Count() to check it.
        doc.SetUndoStackSize(10);
        AddTopics(doc, {100, 120, 121, 300});
        classTopic = doc.Topics()->FindTopic(100);
        classTopic->SetTitle(QStringLiteral("TMyClass class"));
        classTopic->Text()->AssignStrings({QStringLiteral(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0\\fs20 TMyClass class\\par "
            "\\{keepn\\}\\par Unit\\par Description of the class\\par }")});
        otherClass = doc.Topics()->FindTopic(300);
        otherClass->SetTitle(QStringLiteral("TOther class"));
        AddEntry(QStringLiteral("Classes"), 0, nullptr);
        AddEntry(QStringLiteral("TMyClass"), 1, classTopic);
        AddEntry(QStringLiteral("TOther"), 1, otherClass);
        // This "Properties" book follows TOther's entry at level 1, so it belongs to TOther, not
        // TMyClass; Width under it links to topic 121.
        AddEntry(QStringLiteral("Properties"), 1, nullptr);
        AddEntry(QStringLiteral("Width"), 2, doc.Topics()->FindTopic(121));
        // Topic 120 is current, and without CreateAtEnd the new member is numbered after it: 121
        // is taken, so the member gets 122.
        doc.SetTopicIndex(doc.Topics()->IndexOfTopicID(120));
        doc.SetModified(false);

        // Declaration, kind, visibility and the sub-topic switches keep their defaults; the tests
        // rely on these giving a MyProperty property with See Also and Example topics.
        settings.ClassText = QStringLiteral("TMyClass class");
        settings.ClassTopic = classTopic;
    }

    // Appends at the end of the contents; level sets the nesting, and a null topic makes the entry
    // a book.
    void AddEntry(const QString &title, int level, TQMTopic *topic)
    {
        TQMContentsItem *item = doc.Contents()->Add();
        item->SetTitle(title);
        item->SetLevel(level);
        item->SetTopic(topic);
    }

    TCreateClassMemberResult Create(const QString &templateRtf = DefaultTemplate())
    {
        return CreateClassMemberTopic(doc, &undo, settings, templateRtf, view);
    }

    // One line per entry: one leading space per level, the title, and " -> number" when the entry
    // has a topic, so nesting and targets compare as plain strings.
    QStringList ContentsLines() const
    {
        QStringList lines;
        for (int i = 0; i < doc.Contents()->Count(); ++i) {
            const TQMContentsItem *item = doc.Contents()->Items(i);
            lines.append(
                QString(item->Level(), u' ') + item->Title() +
                (item->Topic() ? QStringLiteral(" -> %1").arg(item->Topic()->TopicID()) : QString()));
        }
        return lines;
    }

    // Undo snapshots go to the separate stack below rather than into the document.
    TQuillmarkDoc doc;
    TQuillmarkDocStack undo;
    TTestView view;
    TQMTopic *classTopic = nullptr;
    TQMTopic *otherClass = nullptr;
    TClassMemberSettings settings;
};

// Loads the topic's RTF lines and returns the plain text, in which link codes such as {linkID=100}
// read as ordinary characters.
QString PlainText(const TQMTopic &topic)
{
    TRichTextBuffer buffer;
    buffer.LoadLines(topic.Text()->ToQStringList());
    return buffer.Text();
}

// Every topic-number link of the project: "from -> to" per link.
QStringList Links(const TQuillmarkDoc &doc)
{
    QStringList links;
    for (int i = 0; i < doc.Topics()->Count(); ++i) {
        const TQMTopic &topic = *doc.Topics()->Items(i);
        // Each search starts where the previous link ended; without adding link.length the same
        // link would be found again and the loop would not end.
        int position = 0;
        for (TLinkInfo link = FindTopicLink(topic, LinkAnchor, position); link.Found();
             link = FindTopicLink(topic, LinkAnchor, position)) {
            position += link.length;
            // Only normal links are recorded, so other link kinds found at the anchor are stepped
            // over but not listed.
            if (link.type == ltNormal)
                links.append(QStringLiteral("%1 -> %2").arg(topic.TopicID()).arg(link.target));
        }
    }
    return links;
}

QStringList DanglingLinks(const TQuillmarkDoc &doc)
{
    QStringList dangling;
    for (const QString &link : Links(doc)) {
        // A target that is not a whole number counts as dangling, as does one naming no topic in
        // the project.
        const std::optional<int32_t> target = TryStrToInt(link.section(QStringLiteral(" -> "), 1));
        if (!target || !doc.Topics()->HasTopicID(*target))
            dangling.append(link);
    }
    return dangling;
}

TEST_F(ClassMemberCreation, AddsTheMemberItsSubTopicsAndExactlyTheirLinks)
{
    const QStringList linksBefore = Links(doc);
    ASSERT_TRUE(DanglingLinks(doc).isEmpty());
    // Set so it can be checked afterwards that the wizard's own numbering was only in force while
    // creating.
    doc.SetTopicIncrement(5);

    const TCreateClassMemberResult result = Create();
    ASSERT_EQ(TWizardRunResult::roDone, result.Run.Outcome) << result.Run.Error.toStdString();

    // Grid numbering is off: each new topic takes the first free number after
    // the topic it belongs to.
    const TQMTopic *member = doc.Topics()->FindTopic(122);
    ASSERT_NE(nullptr, member);
    EXPECT_EQ(QStringLiteral("MyProperty property"), member->Title());
    EXPECT_EQ(QStringLiteral("TMyClass_MyProperty;MyProperty_Property;MyProperty"), member->AKeywords());
    EXPECT_EQ(QStringLiteral("MyProperty,TMyClass;TMyClass,MyProperty"), member->Keywords());
    EXPECT_EQ(QStringLiteral("MyProperty - See Also"), doc.Topics()->FindTopic(123)->Title());
    EXPECT_EQ(QStringLiteral("MyProperty - Example"), doc.Topics()->FindTopic(124)->Title());
    EXPECT_EQ(QStringLiteral("TMyClass - Properties"), doc.Topics()->FindTopic(101)->Title());
    EXPECT_EQ(member, result.MemberTopic);

    // Exactly five new links: the section lists the member, the class topic links to the section,
    // and the member links back to its class and on to its two sub-topics; both lists are sorted
    // because topic order is not part of the check.
    QStringList expected = linksBefore;
    expected += {QStringLiteral("101 -> 122")};
    expected += {QStringLiteral("100 -> 101")};
    expected += {QStringLiteral("122 -> 100"), QStringLiteral("122 -> 123"), QStringLiteral("122 -> 124")};
    QStringList actual = Links(doc);
    expected.sort();
    actual.sort();
    EXPECT_EQ(expected, actual);
    EXPECT_TRUE(DanglingLinks(doc).isEmpty()) << DanglingLinks(doc).join(u' ').toStdString();

    // No template marker, written with double underscores, may survive in any topic after
    // replacement.
    for (int i = 0; i < doc.Topics()->Count(); ++i) {
        const QString text = doc.Topics()->Items(i)->Text()->ToQStringList().join(u'\n');
        EXPECT_FALSE(text.contains(QStringLiteral("__"))) << doc.Topics()->Items(i)->TopicID();
    }
    const QString memberText = PlainText(*member);
    // The class link stays whole; the sub-topic links go into the header, in
    // the order of the section table.
    EXPECT_TRUE(memberText.contains(QStringLiteral("TMyClass{linkID=100} class")))
        << memberText.toStdString();
    EXPECT_TRUE(memberText.contains(QStringLiteral("See Also{linkID=%123}\tExample{linkID=%124}\t{keepn}")))
        << memberText.toStdString();
    EXPECT_TRUE(memberText.contains(QStringLiteral("property MyProperty: TMyType;")));
    EXPECT_TRUE(memberText.endsWith(QStringLiteral("Run-time only")));
    // A section line reads runtime bitmap, key bitmap, then the member link; the runtime bitmap is
    // absent for some visibilities, as the next test shows.
    EXPECT_TRUE(PlainText(*doc.Topics()->FindTopic(101))
                    .endsWith(QStringLiteral("{bmct runtime.bmp}\t{bmct key.bmp}\tMyProperty{linkID=122}")));
    // The section link stands in the class topic's header, before {keepn}.
    EXPECT_TRUE(PlainText(*classTopic).contains(QStringLiteral("Properties{linkID=%101}\t{keepn}")))
        << PlainText(*classTopic).toStdString();

    // The numbering rule in force while creating was the wizard's; the
    // project's own is back.
    EXPECT_FALSE(doc.TopicGridEnabled());
    EXPECT_EQ(5, doc.TopicIncrement());
}

// A single snapshot undoes the whole creation: every new topic, link, contents entry and numbering
// change comes back out of it, down to the saved bytes.
TEST_F(ClassMemberCreation, UndoRestoresTheProjectByteForByte)
{
    const QByteArray before = ProjectBytes(doc);
    ASSERT_EQ(TWizardRunResult::roDone, Create().Run.Outcome);
    ASSERT_NE(before, ProjectBytes(doc));
    ASSERT_EQ(1, undo.Count());
    std::unique_ptr<TQuillmarkDocSnapshot> snapshot = undo.Pop();
    doc.Restore(*snapshot);
    EXPECT_EQ(before, ProjectBytes(doc)) << FirstDifference(before, ProjectBytes(doc)).toStdString();
}

TEST_F(ClassMemberCreation, WithoutUndoStepsNothingIsPushed)
{
    // With zero undo steps the creation still succeeds but pushes no snapshot.
    doc.SetUndoStackSize(0);
    ASSERT_EQ(TWizardRunResult::roDone, Create().Run.Outcome);
    EXPECT_EQ(0, undo.Count());
}

TEST_F(ClassMemberCreation, AFailedCreationLeavesTheProjectAndItsNumberingAsTheyWere)
{
    // The class topic now holds a "Properties" link whose target is not a number, which makes the
    // creation fail.
    classTopic->Text()->AssignStrings({QStringLiteral("{\\rtf1 Properties\\{linkID=abc\\}\\par }")});
    doc.SetTopicGrid(25);
    doc.SetTopicIncrement(3);
    // Taken after the grid and increment are set, so the byte comparison also covers the numbering
    // settings.
    const QByteArray before = ProjectBytes(doc);
    const TCreateClassMemberResult result = Create();
    EXPECT_EQ(TWizardRunResult::roFailed, result.Run.Outcome);
    EXPECT_FALSE(result.Run.Error.isEmpty());
    EXPECT_EQ(before, ProjectBytes(doc)) << FirstDifference(before, ProjectBytes(doc)).toStdString();
    EXPECT_EQ(25, doc.TopicGrid());
    EXPECT_EQ(3, doc.TopicIncrement());
    EXPECT_FALSE(doc.TopicGridEnabled());
    EXPECT_EQ(0, undo.Count());
}

// Traced: topic 300 is renumbered to 437, the highest number, and with a grid of 10 the new topics
// take the next multiples, 440, 450 and 460. The section topic still follows its class topic 100,
// taking 110. Afterwards grid numbering is off again.
TEST_F(ClassMemberCreation, AtTheEndOnTheGridNumbersFollowTheLastTopic)
{
    doc.Topics()->FindTopic(300)->SetTopicID(437);
    doc.SetTopicGrid(10);
    settings.CreateAtEnd = true;
    ASSERT_EQ(TWizardRunResult::roDone, Create().Run.Outcome);
    EXPECT_EQ(QStringLiteral("MyProperty property"), doc.Topics()->FindTopic(440)->Title());
    EXPECT_EQ(QStringLiteral("MyProperty - See Also"), doc.Topics()->FindTopic(450)->Title());
    EXPECT_EQ(QStringLiteral("MyProperty - Example"), doc.Topics()->FindTopic(460)->Title());
    EXPECT_EQ(QStringLiteral("TMyClass - Properties"), doc.Topics()->FindTopic(110)->Title());
    EXPECT_FALSE(doc.TopicGridEnabled());
}

TEST_F(ClassMemberCreation, RunTimeMarksFollowVisibilityAndKind)
{
    // A visibility and kind pair with the two marks it must produce: "Run-time only" in the member
    // text and the runtime bitmap in the section line.
    struct Case
    {
        TMemberKind kind;
        TMemberVisibility visibility;
        bool runTimeOnly;
        bool runtimeBitmap;
    };
    // Only properties get marks: published gets none, protected only the text, public both;
    // methods and events get neither whatever their visibility.
    const Case cases[] = {
        {TMemberKind::Property, TMemberVisibility::Published, false, false},
        {TMemberKind::Property, TMemberVisibility::Protected, true, false},
        {TMemberKind::Property, TMemberVisibility::Public, true, true},
        {TMemberKind::Method, TMemberVisibility::Public, false, false},
        {TMemberKind::Event, TMemberVisibility::Protected, false, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        settings.Kind = c.kind;
        settings.Visibility = c.visibility;
        // Each pass adds a new member, Member1 to Member5, to the same project; the declaration
        // always says property, since the kind is taken from the settings.
        settings.Declaration = QStringLiteral("property Member%1: Integer;").arg(++n);
        const TCreateClassMemberResult result = Create();
        ASSERT_EQ(TWizardRunResult::roDone, result.Run.Outcome);
        EXPECT_EQ(c.runTimeOnly, PlainText(*result.MemberTopic).contains(QStringLiteral("Run-time only")));
        const TQMTopic *section =
            TQMClassTopic::FindSectionTopic(&doc, classTopic, CapitalizeWords(KindPlural(c.kind)));
        ASSERT_NE(nullptr, section);
        // A new member line is appended to its section, so the last paragraph belongs to the
        // member just created.
        const QString lastLine = PlainText(*section).section(u'\r', -1);
        EXPECT_EQ(c.runtimeBitmap, lastLine.startsWith(QStringLiteral("{bmct runtime.bmp}")))
            << lastLine.toStdString();
        EXPECT_TRUE(lastLine.contains(QStringLiteral("\t{bmct key.bmp}\tMember%1{linkID=").arg(n)));
    }
}

TEST_F(ClassMemberCreation, ASecondMemberReusesTheSectionAndIsListedFirstUnderItsOwnClass)
{
    // Without sub-topics the second run adds only its member topic, which makes the count check
    // below exact.
    settings.AddSeeAlso = settings.AddExample = false;
    ASSERT_EQ(TWizardRunResult::roDone, Create().Run.Outcome);
    const int topicsAfterFirst = doc.Topics()->Count();
    settings.Declaration = QStringLiteral("property Second: Integer;");
    const TCreateClassMemberResult second = Create();
    ASSERT_EQ(TWizardRunResult::roDone, second.Run.Outcome);
    // One more topic, not two: the "Properties" section topic made by the first run is found and
    // reused.
    EXPECT_EQ(topicsAfterFirst + 1, doc.Topics()->Count());

    const QString section = PlainText(*doc.Topics()->FindTopic(101));
    EXPECT_LT(section.indexOf(QStringLiteral("MyProperty{linkID=")),
              section.indexOf(QStringLiteral("Second{linkID=")));
    // The other class's "Properties" book is not this class's.
    EXPECT_EQ(QStringList({QStringLiteral("Classes"), QStringLiteral(" TMyClass -> 100"),
                           QStringLiteral(" Properties"),
                           QStringLiteral("  Second -> %1").arg(second.MemberTopic->TopicID()),
                           QStringLiteral("  MyProperty -> 122"), QStringLiteral(" TOther -> 300"),
                           QStringLiteral(" Properties"), QStringLiteral("  Width -> 121")}),
              ContentsLines());
}

TEST_F(ClassMemberCreation, WithoutAContentsEntryOrAClassTopicTheContentsStay)
{
    const QStringList contents = ContentsLines();
    // TOther's only entry is deleted so that the creation finds no contents entry for its class
    // and must leave the contents as they are.
    settings.ClassTopic = otherClass; // TOther has an entry; drop it first
    doc.Contents()->Delete(2);
    const QStringList withoutOther = ContentsLines();
    ASSERT_EQ(TWizardRunResult::roDone, Create().Run.Outcome);
    EXPECT_EQ(withoutOther, ContentsLines());

    // A class typed by hand: no link, no section, no entry, but its name.
    settings.ClassTopic = nullptr;
    settings.ClassText = QStringLiteral("TTyped class");
    settings.Declaration = QStringLiteral("property Typed: Integer;");
    const int topics = doc.Topics()->Count();
    const TCreateClassMemberResult typed = Create();
    ASSERT_EQ(TWizardRunResult::roDone, typed.Run.Outcome);
    // Only the member, See Also and Example topics; no section topic is created.
    EXPECT_EQ(topics + 3, doc.Topics()->Count()); // member, See Also, Example
    EXPECT_EQ(QStringLiteral("TTyped_Typed;Typed_Property;Typed"), typed.MemberTopic->AKeywords());
    EXPECT_TRUE(PlainText(*typed.MemberTopic).contains(QStringLiteral("TTyped class")));
    EXPECT_EQ(withoutOther, ContentsLines());
    EXPECT_NE(contents, withoutOther);
}

TEST_F(ClassMemberCreation, ADeclarationWithoutAMemberNameIsRefused)
{
    settings.Declaration = QStringLiteral("   ");
    const QByteArray before = ProjectBytes(doc);
    // Whitespace names no member, so the creation fails before anything in the project changes.
    EXPECT_EQ(TWizardRunResult::roFailed, Create().Run.Outcome);
    EXPECT_EQ(before, ProjectBytes(doc));
}

// ---------------------------------------------------------------- the text

TEST_F(ClassMemberCreation, ReplacementsKeepTheTemplatesFormatting)
{
    // The last argument false builds the text as created, as opposed to the call with true in the
    // marker test below.
    const QStringList lines = BuildMemberText(doc, DefaultTemplate(), settings, false);
    TRichTextBuffer buffer;
    buffer.LoadLines(lines);
    const QString text = buffer.Text();

    // Three characters of each replaced value are enough to read the formatting the template had
    // at that place: blue, bold and 16 point for the title.
    buffer.SetSelection(text.indexOf(QStringLiteral("MyProperty property")), 3);
    TTextAttributes title = buffer.SelAttributes();
    EXPECT_EQ(QColor(0, 0, 255), title.color);
    EXPECT_TRUE(title.style.testFlag(fsBold));
    EXPECT_EQ(16.0, title.size);

    buffer.SetSelection(text.indexOf(QStringLiteral("property MyProperty: TMyType;")), 3);
    EXPECT_EQ(QStringLiteral("Courier New"), buffer.SelAttributes().fontName);

    buffer.SetSelection(text.indexOf(QStringLiteral("TMyClass{")), 3);
    EXPECT_EQ(QColor(0, 128, 0), buffer.SelAttributes().color);
    // The class name becomes a link to class topic 100, and the following word "class" stays
    // outside it.
    EXPECT_TRUE(text.contains(QStringLiteral("TMyClass{linkID=100} class")));
}

TEST_F(ClassMemberCreation, ASyntaxMacroStillGivesTheDeclarationItsLook)
{
    TQMTextMacro *macro = nullptr;
    for (int i = 0; i < doc.TextMacros()->Count(); ++i) {
        // The loop keeps the last macro of that name; the project is expected to have one.
        if (doc.TextMacros()->Items(i)->Name() == QLatin1String("*SourceCode"))
            macro = doc.TextMacros()->Items(i);
    }
    ASSERT_NE(nullptr, macro);
    ASSERT_TRUE(macro->IsSyntaxMacro());
    macro->SetColor(0x0000C0); // dark red in the file's BGR order
    macro->SetSize(9);

    TRichTextBuffer buffer;
    buffer.LoadLines(BuildMemberText(doc, DefaultTemplate(), settings, false));
    buffer.SetSelection(buffer.Text().indexOf(QStringLiteral("TMyType")), 3);
    const TTextAttributes declaration = buffer.SelAttributes();
    // The BGR value 0x0000C0 reads back as red 0xC0; the macro's size is applied as well, while
    // the font stays the template's Courier New.
    EXPECT_EQ(QColor(0xC0, 0, 0), declaration.color);
    EXPECT_EQ(9.0, declaration.size);
    EXPECT_EQ(QStringLiteral("Courier New"), declaration.fontName);
}

TEST_F(ClassMemberCreation, MarkersBecomeTheSubTopicLinksOrGo)
{
    // Inserts both markers into the template's description line, so one marker names a topic that
    // is created and the other one that is not.
    const QString withMarkers = DefaultTemplate().replace(
        QStringLiteral("Description\\par"), QStringLiteral("Description __SEEALSO__ __EXAMPLE__\\par"));
    settings.AddExample = false;
    const TCreateClassMemberResult result = Create(withMarkers);
    ASSERT_EQ(TWizardRunResult::roDone, result.Run.Outcome);
    const QString text = PlainText(*result.MemberTopic);
    EXPECT_FALSE(text.contains(QStringLiteral("__")));
    // The See Also marker became a link to 123 followed by a tab; the Example marker is dropped,
    // leaving only the space that stood before it.
    EXPECT_TRUE(text.contains(QStringLiteral("Description See Also{linkID=%123}\t \r")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Example")));

    settings.AddExample = true;
    // The preview with Example switched on must replace the markers as well.
    const QString preview = BuildMemberText(doc, withMarkers, settings, true).join(u'\n');
    EXPECT_FALSE(preview.contains(QStringLiteral("__")));
}

} // namespace
