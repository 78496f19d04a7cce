// Class topics read out of a document: the title rule, the sections and
// their members, declarations, references that follow deleted topics, and
// the qmtool command that prints what was read.

#include "QmtoolProcess.h"
#include "QtPrinters.h"
#include "TestHelpers.h"

#include "foundation/StringList.h"
#include "quillmarkdoc/QMClassTopics.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <gtest/gtest.h>

namespace {

// Adds a topic whose RTF text is a header line carrying the title, then the body lines, then the
// closing brace.
TQMTopic *AddTopic(TQuillmarkDoc &doc, int number, const QString &title, const QStringList &body)
{
    TQMTopic *topic = doc.Topics()->Add();
    topic->SetTopicID(number);
    topic->SetTitle(title);
    QStringList lines = {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + title +
                         QStringLiteral("\\par")};
    lines += body;
    lines.append(QStringLiteral("}"));
    topic->Text()->AssignStrings(lines);
    return topic;
}

// Link markup naming a topic number; the readers take their targets from these.
QString Link(int number)
{
    return QStringLiteral("\\cf3\\{linkID=%1\\}\\cf0 ").arg(number);
}

// TFoo class (100) with its sections, two properties (201, 202), a method
// (301), a See Also topic (400) and a member's example (500).
class ClassTopicTest : public ::testing::Test
{
protected:
    // Links 299 and 301 stay unresolved on purpose: 299 names no topic, and 301 has no Declaration
    // heading. 202's heading is not bold and its declaration contains a control word.
    ClassTopicTest()
    {
        AddTopic(doc, 100, QStringLiteral("TFoo class"),
                 {QStringLiteral("\\cf2 Properties\\cf0 ") + Link(200) + QStringLiteral("Methods ") +
                      Link(300) + QStringLiteral("\\par"),
                  QStringLiteral("\\b See Also\\b0  ") + Link(400) + QStringLiteral("\\par")});
        AddTopic(doc, 200, QStringLiteral("TFoo Properties"),
                 {QStringLiteral("Count ") + Link(201) + QStringLiteral("\\par"),
                  QStringLiteral("Items ") + Link(202) + QStringLiteral(" and a broken one ") + Link(299) +
                      QStringLiteral("\\par")});
        AddTopic(
            doc, 201, QStringLiteral("Count property"),
            {QStringLiteral("\\b Declaration\\b0\\par"),
             QStringLiteral("\\f1\\b property\\b0  Count: Integer; ") + Link(200) + QStringLiteral("\\par"),
             QStringLiteral("See Also ") + Link(400) + QStringLiteral("Example ") + Link(500) +
                 QStringLiteral("\\par")});
        AddTopic(
            doc, 202, QStringLiteral("Items property"),
            {QStringLiteral("Declaration\\par"), QStringLiteral("property Items[Index\\i0: Integer]\\par")});
        AddTopic(doc, 300, QStringLiteral("TFoo Methods"), {QStringLiteral("Clear ") + Link(301)});
        AddTopic(doc, 301, QStringLiteral("Clear method"), {QStringLiteral("No heading here\\par")});
        AddTopic(doc, 400, QStringLiteral("TFoo See Also"), {});
        AddTopic(doc, 500, QStringLiteral("Count example"), {});
    }

    TQMTopic *Topic(int number) const { return doc.Topics()->FindTopic(number); }

    TQuillmarkDoc doc;
};

// Count's declaration keeps its trailing blank and loses the link markup. Clear has no
// declaration, so its display name falls back to the topic title. The class topic has no Events
// section, so there are no events.
TEST_F(ClassTopicTest, ReadsSectionsAndMembers)
{
    TQMClassTopic model;
    model.ReadFromTopic(Topic(100));

    EXPECT_EQ(QStringLiteral("TFoo class"), model.Name());
    EXPECT_EQ(Topic(100), model.Topic());
    EXPECT_EQ(Topic(400), model.SeeAlso());
    ASSERT_EQ(2, model.Properties()->Count());
    const TQMClassMemberTopic *count = model.Properties()->Items(0);
    EXPECT_EQ(Topic(201), count->Topic());
    EXPECT_EQ(QStringLiteral("property Count: Integer; "), count->Declaration());
    EXPECT_EQ(Topic(400), count->SeeAlsoTopic());
    EXPECT_EQ(Topic(500), count->ExampleTopic());
    const TQMClassMemberTopic *items = model.Properties()->Items(1);
    EXPECT_EQ(Topic(202), items->Topic());
    // The control word ends before the colon.
    EXPECT_EQ(QStringLiteral("property Items[Index: Integer]"), items->Declaration());
    EXPECT_EQ(nullptr, items->SeeAlsoTopic());
    ASSERT_EQ(1, model.Methods()->Count());
    EXPECT_EQ(QString(), model.Methods()->Items(0)->Declaration());
    EXPECT_EQ(QStringLiteral("Clear method"), model.Methods()->Items(0)->DisplayName());
    EXPECT_EQ(0, model.Events()->Count());

    // Reading again starts afresh.
    model.ReadFromTopic(Topic(100));
    // Still 2 rather than 4, so a new reading clears the lists first.
    EXPECT_EQ(2, model.Properties()->Count());
}

// A title counts when it ends, in any case, in class, object, exception, component or interface,
// even with no blank before it. "classes", a bare name and an empty title do not count. A refused
// topic is still kept as the model's topic, and no members are read.
TEST_F(ClassTopicTest, TitleRuleAndRefusal)
{
    const struct
    {
        const char *title;
        bool classTopic;
    } cases[] = {
        {"TFoo class", true},     {"TFoo OBJECT", true},    {"TFooObject", true},
        {"EFoo exception", true}, {"TFoo Component", true}, {"IFoo interface", true},
        {"TFoo", false},          {"TFoo classes", false},  {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.classTopic, IsClassTopicTitle(QString::fromLatin1(c.title)));
    }

    Topic(100)->SetTitle(QStringLiteral("TFoo"));
    TQMClassTopic model;
    EXPECT_EQ(QStringLiteral("\"TFoo\" is not a class topic"),
              ErrorOf([&] { model.ReadFromTopic(Topic(100)); }));
    EXPECT_EQ(Topic(100), model.Topic());
    EXPECT_EQ(0, model.Properties()->Count());
    EXPECT_EQ(0, model.Methods()->Count());
    // The property list's update count is back to zero after the error.
    EXPECT_EQ(0, model.Properties()->UpdateCount());
}

// Text after '>' in a link target is ignored. A non-numeric target throws the conversion error. A
// heading counts only when its link follows directly, and the section name is matched without
// regard to case.
TEST_F(ClassTopicTest, SectionLinkTargets)
{
    TQMTopic *classTopic = Topic(100);
    // A window part names the number before it.
    classTopic->Text()->SetStrings(1, QStringLiteral("Properties \\{linkID=200>main\\}\\par"));
    TQMClassTopic model;
    model.ReadFromTopic(classTopic);
    EXPECT_EQ(2, model.Properties()->Count());

    // A target that names no number at all fails the reading.
    classTopic->Text()->SetStrings(1, QStringLiteral("Properties \\{linkID=Quill200\\}\\par"));
    EXPECT_EQ(QStringLiteral("'Quill200' is not a valid integer value"),
              ErrorOf([&] { model.ReadFromTopic(classTopic); }));

    // Ordinary text between heading and link: the heading does not count.
    classTopic->Text()->SetStrings(1, QStringLiteral("Properties are below ") + Link(300) +
                                          QStringLiteral("\\par Properties ") + Link(200) +
                                          QStringLiteral("\\par"));
    EXPECT_EQ(Topic(200), TQMClassTopic::FindSectionTopic(&doc, classTopic, QStringLiteral("properties")));
    EXPECT_EQ(nullptr, TQMClassTopic::FindSectionTopic(&doc, classTopic, QStringLiteral("Events")));
}

// Targets that give no topic are skipped here without an error: 999 has no topic, Quill201 is not
// a number, and %http is an external link. Members keep their text order.
TEST_F(ClassTopicTest, MemberListSkipsWhatNamesNoTopic)
{
    TQMTopic *list = Topic(200);
    list->Text()->AssignStrings(
        {QStringLiteral("{\\rtf1 \\{linkID=999\\} \\{linkID=Quill201\\} "
                        "\\{linkID=%http://x\\} \\{linkID=202>win\\} \\{linkID=201\\}}")});
    TQMClassTopic model;
    TQMClassMemberTopics members;
    model.ReadMembers(&members, list);
    ASSERT_EQ(2, members.Count());
    EXPECT_EQ(Topic(202), members.Items(0)->Topic());
    EXPECT_EQ(Topic(201), members.Items(1)->Topic());
}

// Deleting a topic sets every reference to it to null, in the model and in the member. The member
// itself stays in the list and shows its declaration instead.
TEST_F(ClassTopicTest, DeletedTopicsLeaveTheReferences)
{
    TQMClassTopic model;
    model.ReadFromTopic(Topic(100));
    TQMClassMemberTopic *count = model.Properties()->Items(0);
    // One topic in two fields of a member.
    count->SetExampleTopic(Topic(400));

    doc.Topics()->Delete(doc.Topics()->IndexOfTopicID(201));
    EXPECT_EQ(2, model.Properties()->Count());
    EXPECT_EQ(nullptr, count->Topic());
    EXPECT_EQ(QStringLiteral("property Count: Integer; "), count->DisplayName());

    doc.Topics()->Delete(doc.Topics()->IndexOfTopicID(400));
    EXPECT_EQ(nullptr, count->SeeAlsoTopic());
    EXPECT_EQ(nullptr, count->ExampleTopic());
    EXPECT_EQ(nullptr, model.SeeAlso());

    doc.Topics()->Delete(doc.Topics()->IndexOfTopicID(100));
    EXPECT_EQ(nullptr, model.Topic());
    // The name read from the title outlives the topic.
    EXPECT_EQ(QStringLiteral("TFoo class"), model.DisplayName());
}

// The copy gets references of its own, and each of them follows deletions.
TEST_F(ClassTopicTest, AssignCopiesTheModel)
{
    TQMClassTopic model;
    model.ReadFromTopic(Topic(100));
    TQMClassTopics topics;
    TQMClassTopic *copy = topics.Add();
    copy->Assign(&model);
    EXPECT_EQ(model.Name(), copy->Name());
    EXPECT_EQ(Topic(100), copy->Topic());
    EXPECT_EQ(Topic(400), copy->SeeAlso());
    ASSERT_EQ(2, copy->Properties()->Count());
    EXPECT_EQ(Topic(202), copy->Properties()->Items(1)->Topic());
    EXPECT_EQ(model.Properties()->Items(1)->Declaration(), copy->Properties()->Items(1)->Declaration());

    // The copy's references follow deletions on their own.
    doc.Topics()->Delete(doc.Topics()->IndexOfTopicID(202));
    EXPECT_EQ(nullptr, copy->Properties()->Items(1)->Topic());
    EXPECT_EQ(nullptr, model.Properties()->Items(1)->Topic());
    // Freed before the document: no topic may keep a link to it.
    topics.Clear();
    // Freeing the copy removed its links; the single link left belongs to model, which is still
    // alive.
    EXPECT_EQ(1, Topic(100)->LinkCount());
}

// The declaration is the line that follows the first line holding the heading, matched anywhere in
// the line and without regard to case. Leading blanks stay and closed markup is removed. No
// heading, or a heading on the last line, gives an empty string; unclosed markup is kept as text.
TEST(ClassMemberTopic, ExtractDeclaration)
{
    const struct
    {
        const char *what;
        QStringList lines;
        QString expected;
    } cases[] = {
        {"BoldAndLink",
         {QStringLiteral("\\b Declaration\\b0\\par"),
          QStringLiteral("\\b property\\b0  Value: Integer;\\cf3\\{linkID=12\\}\\cf0\\par")},
         QStringLiteral("property Value: Integer;")},
        {"HeadingAnywhereInTheLine",
         {QStringLiteral("x"), QStringLiteral("\\pard The DECLARATIONS are"),
          QStringLiteral("  procedure Go; ")},
         QStringLiteral("  procedure Go; ")},
        {"NoHeading", {QStringLiteral("procedure Go;")}, QString()},
        {"HeadingOnTheLastLine", {QStringLiteral("x"), QStringLiteral("Declaration")}, QString()},
        {"UnclosedMarkupStays",
         {QStringLiteral("Declaration"), QStringLiteral("a \\{linkID=1")},
         QStringLiteral("a \\{linkID=1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TStringList lines;
        lines.AssignStrings(c.lines);
        EXPECT_EQ(c.expected, TQMClassMemberTopic::ExtractDeclaration(lines));
    }
}

// ---------------------------------------------------------------- qmtool

QString Example()
{
    // The example project that both command tests read.
    return QStringLiteral(QM_EXAMPLES_DIR "/ClassLibrary.qmp");
}

// One tab-separated line per member: section, topic number padded to six digits (210 becomes
// 000210), declaration.
TEST(ClassMembersCommand, PrintsMembersBySection)
{
    const QmtoolResult outcome =
        RunQmtool({QStringLiteral("class-members"), Example(), QStringLiteral("200")});
    EXPECT_EQ(0, outcome.exitCode) << outcome.err.constData();
    EXPECT_EQ(QByteArray("Properties\t000210\tproperty Divisions: Integer default 10;\n"
                         "Properties\t000211\tproperty Labels: TStrings;\n"
                         "Methods\t000220\tfunction Format(AValue: Integer): string;\n"),
              outcome.out);
    EXPECT_EQ(QByteArray(), outcome.err);
}

// A topic that is not a class topic and a missing topic number both exit with 1, print nothing and
// report on stderr. Leaving out the number argument exits with 2.
TEST(ClassMembersCommand, RefusesWhatIsNoClassTopic)
{
    const struct
    {
        const char *number;
        int exitCode;
        QByteArray error;
    } cases[] = {
        {"110", 1, "qmtool: \"Value property\" is not a class topic\n"},
        {"7", 1, "qmtool: no topic with number 7\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const QmtoolResult outcome =
            RunQmtool({QStringLiteral("class-members"), Example(), QString::fromLatin1(c.number)});
        EXPECT_EQ(c.exitCode, outcome.exitCode);
        EXPECT_EQ(QByteArray(), outcome.out);
        EXPECT_EQ(c.error, outcome.err);
    }
    EXPECT_EQ(2, RunQmtool({QStringLiteral("class-members"), Example()}).exitCode);
}

} // namespace
