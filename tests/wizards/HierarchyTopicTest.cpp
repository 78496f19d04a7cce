// The Hierarchy sub-topics the generator writes and the link definitions
// their names link through.

#include "wizards/HierarchyTopic.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QMLinks.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "richtext/RichTextBuffer.h"
#include "wizards/ClassHierarchy.h"
#include "wizards/ClassRegistry.h"

#include "HierarchyTestSupport.h"
#include "QtPrinters.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using HierarchyTest::L;
using HierarchyTest::S;
using WizardTest::TTestView;

// The topic's text comes back as plain text with paragraphs separated by "\r".
QString PlainText(const TQMTopic &topic)
{
    TRichTextBuffer buffer;
    buffer.LoadLines(topic.Text()->ToQStringList());
    return buffer.Text();
}

class HierarchyTopics : public testing::Test
{
protected:
    HierarchyTopics()
    {
        // Each topic gets a title naming a class, and a text of one RTF line holding that title
        // and a \{keepn\} paragraph.
        AddClassTopic(10, "TFoo class");
        AddClassTopic(20, "TBar class");
        AddClassTopic(30, "TLonely class");
        AddClassTopic(40, "About the TFoo class");
        // With Delphi links on, TObject and TPersistent are expected to get ltDelphiObject
        // definitions.
        doc.SetUseDelphiLinks(true);
        // TObject has an empty ancestor, so it stands as a root.
        defaults.SetLines(L({"TObject=", "TPersistent=TObject"}));
        // TBar is documented here without being selected; TThirdParty is
        // documented nowhere this program knows of.
        selected = ClassHierarchy::SelectedClassesOf({doc.Topics()->FindTopic(10)});
        // The mapping leads TFoo through TBar and TThirdParty to TPersistent, and the defaults
        // complete the chain to TObject.
        const TClassMapping mapping =
            ClassMapping::FromLines(L({"TFoo=TBar", "TBar=TThirdParty", "TThirdParty=TPersistent"}));
        BuildClassTree(tree, mapping, defaults, BuiltInClassRegistry(), selected);
        ClassHierarchy::BuildLinkDefinitions(links, doc, defaults, selected, tree);
    }

    void AddClassTopic(int number, const char *title)
    {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(number);
        topic->SetTitle(S(title));
        topic->Text()->AssignStrings({QStringLiteral("{\\rtf1 %1\\par \\{keepn\\}\\par }").arg(S(title))});
    }

    TQMTopic *Topic(int number) const { return doc.Topics()->FindTopic(number); }

    TQuillmarkDoc doc;
    TDefaultHierarchy defaults;
    TSelectedClasses selected;
    TClassTree tree;
    TQMLinks links;
};

// Each definition is shown as "text type topic filename", from the root down. TBar links normally
// to topic 20 even though it is not selected. TThirdParty, documented nowhere, gets a help-file
// link. Every filename is empty, which leaves the trailing blank.
TEST_F(HierarchyTopics, EveryNodeLinksToWhereItIsDocumented)
{
    QStringList definitions;
    for (int i = 0; i < links.Count(); ++i) {
        const TQMLink &link = *links.Items(i);
        definitions.append(QStringLiteral("%1 %2 %3 %4")
                               .arg(link.Text())
                               .arg(int(link.LinkType()))
                               .arg(link.Topic(), link.Filename()));
    }
    EXPECT_EQ(QStringList({QStringLiteral("TObject %1 TObject ").arg(int(ltDelphiObject)),
                           QStringLiteral("TPersistent %1 TPersistent ").arg(int(ltDelphiObject)),
                           QStringLiteral("TThirdParty %1 TThirdParty ").arg(int(ltHelpFile)),
                           QStringLiteral("TBar %1 20 ").arg(int(ltNormal)),
                           QStringLiteral("TFoo %1 10 ").arg(int(ltNormal))}),
              definitions);
}

TEST_F(HierarchyTopics, TheChainFromTheRootDownWithEachNameLinked)
{
    // With the last argument false, the new topic takes number 11, right after its class.
    TQMTopic *hierarchy = ClassHierarchy::GenerateHierarchyTopic(doc, *Topic(10), tree, links, false);
    EXPECT_EQ(11, hierarchy->TopicID());
    EXPECT_EQ(S("TFoo - Hierarchy"), hierarchy->Title());
    // The text is a heading and a blank line, then each name from the root down to the class,
    // separated by "  |" lines. Each name carries the link form of its definition's type.
    EXPECT_EQ(L({"Hierarchy", "", "TObject{linkDelphi=TObject_Object}", "  |",
                 "TPersistent{linkDelphi=TPersistent_Object}", "  |", "TThirdParty{link=TThirdParty@}", "  |",
                 "TBar{linkID=20}", "  |", "TFoo{linkID=10}", ""}),
              PlainText(*hierarchy).split(u'\r'));
    // The class topic gains a link to its hierarchy topic.
    EXPECT_TRUE(PlainText(*Topic(10)).contains(S("Hierarchy{linkID=%11}")))
        << PlainText(*Topic(10)).toStdString();
}

TEST_F(HierarchyTopics, OnlyTheClassOwnNameIsBoldAndEveryNameIsPlainArial)
{
    // Without a definition of its own the class's name is still the bold
    // one, not the nearest ancestor's that has a definition.
    links.Items(links.IndexOfText(S("TFoo")))->SetText(S("TNotInTheTree"));
    TQMTopic *hierarchy = ClassHierarchy::GenerateHierarchyTopic(doc, *Topic(10), tree, links, false);
    TRichTextBuffer buffer;
    buffer.LoadLines(hierarchy->Text()->ToQStringList());
    QStringList bold;
    // Names sit on the even lines from 2 on, with the "  |" separators between them. The selection
    // covers the name up to its link text, so only the name's own attributes are checked.
    for (int line = 2; line < buffer.LineCount(); line += 2) {
        const QString name = buffer.Line(line).section(u'{', 0, 0);
        // Lines with no name before '{' are skipped.
        if (name.isEmpty())
            continue;
        buffer.SetSelection(buffer.LineStart(line), int(name.size()));
        const TTextAttributes attributes = buffer.SelAttributes();
        if (attributes.style.testFlag(fsBold))
            bold.append(name);
        EXPECT_EQ(S("Arial"), attributes.fontName) << name.toStdString();
        EXPECT_EQ(10, attributes.size) << name.toStdString();
    }
    EXPECT_EQ(L({"TFoo"}), bold);
    // Having no definition, the class's line has no link text.
    EXPECT_EQ(S("TFoo"), buffer.Line(10));
}

// Generating a second time returns the same topic with the same text. It adds no topic and leaves
// the class topic's text unchanged, so no second link is added.
TEST_F(HierarchyTopics, GeneratedAgainTheSameTopicIsRewritten)
{
    TQMTopic *first = ClassHierarchy::GenerateHierarchyTopic(doc, *Topic(10), tree, links, false);
    const QString text = PlainText(*first);
    const QString classText = PlainText(*Topic(10));
    const int topics = doc.Topics()->Count();
    TQMTopic *second = ClassHierarchy::GenerateHierarchyTopic(doc, *Topic(10), tree, links, false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(text, PlainText(*second));
    EXPECT_EQ(classText, PlainText(*Topic(10)));
    EXPECT_EQ(topics, doc.Topics()->Count());
}

TEST_F(HierarchyTopics, AddedToTheEndTheTopicComesAfterTheLast)
{
    doc.SetTopicGridEnabled(true);
    // With the last argument true, the new topic is numbered after the highest existing one, 40.
    TQMTopic *hierarchy = ClassHierarchy::GenerateHierarchyTopic(doc, *Topic(10), tree, links, true);
    EXPECT_GT(hierarchy->TopicID(), 40);
}

TEST_F(HierarchyTopics, AClassMissingFromTheTreeIsNamed)
{
    try {
        // TLonely has no node in the tree, so generation throws an exception that names it.
        ClassHierarchy::GenerateHierarchyTopic(doc, *Topic(30), tree, links, false);
        FAIL() << "no error";
    } catch (const EQMException &error) {
        EXPECT_EQ(S("TLonely Class/Interface not found in hierarchy"), error.Message());
    }
}

TEST_F(HierarchyTopics, ARunIsOneUndoStepAndAFailedOneLeavesNothing)
{
    TQuillmarkDocStack undo;
    TTestView view;
    TWizardRunFrame frame(doc, &undo);
    TClassHierarchyWizard wizard(tree, links, false);
    // A run lists each class topic and the hierarchy topic made for it, and is recorded as a
    // single undo step.
    const TWizardRunResult done = frame.Run(wizard, {Topic(10)}, view);
    EXPECT_EQ(TWizardRunResult::roDone, done.Outcome);
    EXPECT_EQ(S("1 hierarchies generated"), done.Summary);
    EXPECT_EQ(QList<TQMTopic *>({Topic(10), Topic(11)}), done.Processed);
    EXPECT_EQ(1, undo.Count());

    const QByteArray before = WizardTest::ProjectBytes(doc);
    // Topic 20 succeeds before 30 fails, yet the project bytes must match the state before the
    // run, so the work done for 20 is undone as well.
    const TWizardRunResult failed = frame.Run(wizard, {Topic(20), Topic(30)}, view);
    EXPECT_EQ(TWizardRunResult::roFailed, failed.Outcome);
    EXPECT_EQ(S("TLonely Class/Interface not found in hierarchy"), failed.Error);
    EXPECT_EQ(before, WizardTest::ProjectBytes(doc));
}

} // namespace
