// Fix Delphi Links and Copy Links to See Also over topics that hold one link
// of each kind, as the editor writes them.

#include "wizards/LinkWizards.h"
#include "quillmarkdoc/QMLinks.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/RichTextLinks.h"

#include "QtPrinters.h"
#include "TestHelpers.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace WizardTest;

// One hot spot as the editor makes it: the visible text and the markup that follows it.
struct HotSpot
{
    QString visible;
    QString markup; // the editor's plain form
};

// Wraps the UTF-16 literals so the table below reads as plain strings.
HotSpot Spot(const char16_t *visible, const char16_t *markup)
{
    return {QString::fromUtf16(visible), QString::fromUtf16(markup)};
}

// One link of each kind, the web link included.
const std::vector<HotSpot> EveryKind = {
    Spot(u"Getting started", u"{linkID=20}"),
    Spot(u"Other project", u"{link=Quill5@other.hlp>main}"),
    Spot(u"Other help", u"{link=%ctx_a@a.hlp}"),
    Spot(u"Run macro", u"{link=! JumpId(`a.hlp',`x')}"),
    Spot(u"Web page", u"{link=*! ExecFile(\"http://a.example/\")}"),
    Spot(u"Anchor", u"{linkTarget=t1}"),
    Spot(u"TStrings", u"{linkDelphi=TStrings_Object}"),
    Spot(u"Größe", u"{linkDelphi=*TStrings.Count_Property}"),
    Spot(u"Add", u"{linkDelphi=TStrings.Add_Method}"),
    Spot(u"OnClick", u"{linkDelphi=TForm.OnClick_Event}"),
    Spot(u"TColor", u"{linkDelphi=TColor}"),
};

// The plain line a copied link should give in the See Also topic: the visible text followed
// directly by its markup.
QString Line(const HotSpot &spot)
{
    return spot.visible + spot.markup;
}

// A topic text that starts with a line of plain text and holds one hot spot
// with its markup per line.
void WriteLinks(TQMTopic &topic, const std::vector<HotSpot> &spots)
{
    // Builds the topic as "Intro text", then one line "see <visible><markup> here." for each spot,
    // and finally copies the buffer into the topic's text.
    TRichTextBuffer buffer;
    buffer.SetPlainText(QStringLiteral("Intro text"));
    for (const HotSpot &spot : spots) {
        // An empty selection at the end makes the next SetSelText append.
        buffer.SetSelection(buffer.Length(), 0);
        buffer.SetSelText(QStringLiteral("\nsee "));
        // Taken before the visible text goes in, so the selection below spans exactly that text
        // and the markup lands right after it.
        const int start = buffer.Length();
        buffer.SetSelText(spot.visible);
        buffer.SetSelection(start, buffer.Length() - start);
        InsertLinkMarkup(buffer, spot.markup, ltsGreenUnderline, false);
        // Moves past the inserted markup so " here." follows it and does not replace it.
        buffer.SetSelection(buffer.Length(), 0);
        buffer.SetSelText(QStringLiteral(" here."));
    }
    CopyRichText(buffer, *topic.Text());
}

QStringList PlainLines(const TQMTopic &topic)
{
    // Reads the topic's RTF back as plain text and keeps only non-empty lines, so expectations do
    // not depend on blank paragraphs.
    TRichTextBuffer buffer;
    buffer.LoadLines(topic.Text()->ToQStringList());
    QStringList lines;
    for (int i = 0; i < buffer.LineCount(); ++i) {
        if (!buffer.Line(i).isEmpty())
            lines << buffer.Line(i);
    }
    return lines;
}

class LinkWizardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three topics exist; topic 10 is the one each test writes into.
        AddTopics(doc, {10, 20, 30});
        topic = doc.Topics()->FindTopic(10);
    }

    TQuillmarkDoc doc;
    TQMTopic *topic = nullptr;
};

// ---------------------------------------------------------------- Fix Delphi Links

QString WebSearch(const char16_t *encodedName)
{
    // The markup FixDelphiLinks writes. The name is passed in already encoded, and arg inserts it
    // without changing it.
    return QStringLiteral(
               "{link=*! "
               "ExecFile(\"http://search.example.com/search?q=%1+site%3Alibrary-docs.example.org\")}")
        .arg(QString::fromUtf16(encodedName));
}

TEST_F(LinkWizardsTest, FixDelphiLinksTurnsEachClassLibraryLinkIntoAWebSearch)
{
    WriteLinks(*topic, EveryKind);
    // Five spots in EveryKind use linkDelphi. Their names are reduced as follows: TStrings_Object
    // gives TStrings, *TStrings.Count_Property gives TStrings.Count, and TColor has no suffix and
    // stays as it is.
    EXPECT_EQ(5, FixDelphiLinks(*topic));

    QStringList expected = {QStringLiteral("Intro text")};
    const QString searches[] = {WebSearch(u"TStrings"), WebSearch(u"TStrings.Count"),
                                WebSearch(u"TStrings.Add"), WebSearch(u"TForm.OnClick"),
                                WebSearch(u"TColor")};
    // Advances only on linkDelphi rows, so the five searches line up with those spots in order;
    // every other kind is expected unchanged.
    int search = 0;
    for (const HotSpot &spot : EveryKind) {
        const QString markup = spot.markup;
        expected << QStringLiteral("see ") + spot.visible +
                        (markup.startsWith(u"{linkDelphi=") ? searches[search++] : markup) +
                        QStringLiteral(" here.");
    }
    EXPECT_EQ(expected, PlainLines(*topic));

    const QStringList fixed = topic->Text()->ToQStringList();
    // A second run finds no Delphi link and must leave the text exactly as the first run left it.
    EXPECT_EQ(0, FixDelphiLinks(*topic));
    EXPECT_EQ(fixed, topic->Text()->ToQStringList());
}

TEST_F(LinkWizardsTest, FixDelphiLinksLeavesATopicWithoutThemByteForByte)
{
    // Spots 0 and 4 are a topic-ID link and a web link, so neither is a Delphi link.
    WriteLinks(*topic, {EveryKind[0], EveryKind[4]});
    const QStringList before = topic->Text()->ToQStringList();
    EXPECT_EQ(0, FixDelphiLinks(*topic));
    EXPECT_EQ(before, topic->Text()->ToQStringList());
}

TEST_F(LinkWizardsTest, FixDelphiLinksKeepsTheSearchTermInsideTheMarkup)
{
    // Quotes, braces, percent signs and blanks in a name are encoded once;
    // none of them ends the address or the markup.
    topic->Text()->AssignStrings({QStringLiteral(
        "{\\rtf1\\ansi \\pard TStrings\\{linkDelphi=TStrings_Object\\} and x\\{linkDelphi=a\"b\\\\c "
        "%s%%\\{d_Method\\}\\par}")});
    EXPECT_EQ(2, FixDelphiLinks(*topic));
    EXPECT_EQ(QStringList{QStringLiteral("TStrings") + WebSearch(u"TStrings") + QStringLiteral(" and x") +
                          WebSearch(u"a%22b%5Cc%20%25s%25%25%7Bd")},
              PlainLines(*topic));
    int position = 0;
    // The link scanner still reads the rewritten markup as one whole web link.
    const TLinkInfo link = FindTopicLink(*topic, QStringLiteral("and x"), position);
    EXPECT_EQ(ltInternet, link.type);
}

TEST_F(LinkWizardsTest, TheWizardCountsTheLinksOfEveryCheckedTopic)
{
    WriteLinks(*topic, EveryKind);
    // Topic 30 has one Delphi link and topic 20 has none, so with topic 10's five the wizard
    // counts six.
    WriteLinks(*doc.Topics()->FindTopic(30), {EveryKind[6], EveryKind[0]});
    TFixDelphiLinksWizard wizard;
    TTestView view;
    const TWizardRunResult result = TWizardRunFrame(doc).Run(wizard, TopicsNumbered(doc, {10, 20, 30}), view);
    EXPECT_EQ(TWizardRunResult::roDone, result.Outcome);
    EXPECT_EQ(6, result.Count);
    EXPECT_EQ(QStringLiteral("6 Delphi links fixed"), result.Summary);
}

// ---------------------------------------------------------------- Copy Links to See Also

TEST_F(LinkWizardsTest, EveryKindOfLinkIsCopiedAsItStandsAndOnlyOnce)
{
    WriteLinks(*topic, EveryKind);
    // The call creates a new topic and returns it. The topic's first line is the "See Also"
    // heading, followed by one line per link in the source topic's order.
    TQMTopic *seeAlso = CopyLinksToSeeAlso(doc, *topic);
    ASSERT_TRUE(seeAlso);
    EXPECT_NE(topic, seeAlso);
    EXPECT_EQ(QStringLiteral("T10 - See Also"), seeAlso->Title());

    QStringList expected = {QStringLiteral("See Also")};
    for (const HotSpot &spot : EveryKind)
        expected << Line(spot);
    EXPECT_EQ(expected, PlainLines(*seeAlso));

    // The topic links to its See Also topic now; that link is not copied.
    int position = 0;
    // The source topic now carries a "See Also" link to the new topic.
    EXPECT_TRUE(FindTopicLink(*topic, QStringLiteral("See Also"), position).Found());
    const QStringList once = seeAlso->Text()->ToQStringList();
    // A second call reuses the same topic and adds nothing: neither the links already copied nor
    // the source topic's link to See Also itself.
    EXPECT_EQ(seeAlso, CopyLinksToSeeAlso(doc, *topic));
    EXPECT_EQ(once, seeAlso->Text()->ToQStringList());
}

// What the scanner reads in a topic: type, style and target of each link.
QStringList ScannedLinks(const TQMTopic &topic, int skipTarget)
{
    // Walks the topic's links by moving past each one found, and records type, style and target.
    // Any link whose target is the number skipTarget is left out.
    QStringList links;
    int position = 0;
    for (TLinkInfo link = FindTopicLink(topic, LinkAnchor, position); link.Found();
         position += link.length, link = FindTopicLink(topic, LinkAnchor, position)) {
        if (link.target != QString::number(skipTarget))
            links << QStringLiteral("%1 %2 %3").arg(int(link.type)).arg(int(link.style)).arg(link.target);
    }
    return links;
}

TEST_F(LinkWizardsTest, ACopiedLinkKeepsItsKindAndTarget)
{
    WriteLinks(*topic, EveryKind);
    const TQMTopic *seeAlso = CopyLinksToSeeAlso(doc, *topic);
    const QStringList copied = ScannedLinks(*seeAlso, 0);
    EXPECT_EQ(int(EveryKind.size()), copied.size());
    // Leaving out the source topic's link to See Also, the two lists must match entry for entry.
    EXPECT_EQ(ScannedLinks(*topic, seeAlso->TopicID()), copied);
}

TEST_F(LinkWizardsTest, LinksTheSeeAlsoTopicHoldsOrThatLeadToItStayOut)
{
    // The first call creates See Also with spots 0 and 6. The second WriteLinks then offers
    // variants, and only the link with a new target is added.
    WriteLinks(*topic, {EveryKind[0], EveryKind[6]});
    TQMTopic *seeAlso = CopyLinksToSeeAlso(doc, *topic);
    const QString toItself = QStringLiteral("{linkID=%1}").arg(seeAlso->TopicID());
    // %%1 leaves a literal % before the topic number, so this is the {linkID=%n} form of a link to
    // the See Also topic.
    const QString seeAlsoLink = QStringLiteral("{linkID=%%1}").arg(seeAlso->TopicID());
    WriteLinks(*topic,
               {
                   Spot(u"TSTRINGS", u"{LINKDELPHI=TStrings_object}"), // the same in other letter case
                   EveryKind[0],
                   Spot(u"Getting started", u"{linkID=30}"), // same text, other target
                   Spot(u"", u"{linkID=20}"),                // nothing to show
                   {QStringLiteral("more"), toItself},
                   {QStringLiteral("see also"), seeAlsoLink},
               });
    CopyLinksToSeeAlso(doc, *topic);
    EXPECT_EQ((QStringList{QStringLiteral("See Also"), Line(EveryKind[0]), Line(EveryKind[6]),
                           QStringLiteral("Getting started{linkID=30}")}),
              PlainLines(*seeAlso));
}

TEST_F(LinkWizardsTest, ASeeAlsoLinkToAMissingTopicGetsItsTopicBack)
{
    // The source already has a "See Also" link to topic 12, which does not exist, so the call
    // creates the topic under that number.
    WriteLinks(*topic, {Spot(u"See Also", u"{linkID=12}"), EveryKind[0]});
    TQMTopic *seeAlso = CopyLinksToSeeAlso(doc, *topic);
    EXPECT_EQ(12, seeAlso->TopicID());
    const int count = doc.Topics()->Count();
    // Calling again reuses topic 12, adds no topic, and does not copy the See Also link itself.
    EXPECT_EQ(seeAlso, CopyLinksToSeeAlso(doc, *topic));
    EXPECT_EQ(count, doc.Topics()->Count());
    EXPECT_EQ((QStringList{QStringLiteral("See Also"), Line(EveryKind[0])}), PlainLines(*seeAlso));
}

TEST_F(LinkWizardsTest, AMarkupTheWriterSpellsWithControlWordsIsCopiedOnce)
{
    // The See Also topic's RTF holds the omega as "\u969?", which the link
    // scanner cannot read through. The topic itself links to its See Also
    // topic already, so its own text stays as it is.
    topic->Text()->AssignStrings(
        {QStringLiteral("{\\rtf1\\ansi \\pard \\cf2 See Also\\cf3\\{linkID=%12\\}\\cf0  "
                        "\\cf2 Omega\\cf3\\{link=Quill5@\u03c9.hlp\\}\\cf0\\par}")});
    TQMTopic *seeAlso = CopyLinksToSeeAlso(doc, *topic);
    const QStringList once = seeAlso->Text()->ToQStringList();
    // Shows that the omega is written as the control word.
    EXPECT_TRUE(once.join(u'\n').contains(u"\\u969?"));
    CopyLinksToSeeAlso(doc, *topic);
    EXPECT_EQ(once, seeAlso->Text()->ToQStringList());
    EXPECT_EQ((QStringList{QStringLiteral("See Also"), QStringLiteral("Omega{link=Quill5@\u03c9.hlp}")}),
              PlainLines(*seeAlso));
}

TEST_F(LinkWizardsTest, ATopicWithoutLinksGetsAnEmptySeeAlsoTopic)
{
    const int count = doc.Topics()->Count();
    // With nothing to copy, the call still adds exactly one topic, which holds only its heading.
    TQMTopic *seeAlso = CopyLinksToSeeAlso(doc, *topic);
    EXPECT_EQ(count + 1, doc.Topics()->Count());
    EXPECT_EQ(QStringList{QStringLiteral("See Also")}, PlainLines(*seeAlso));
}

} // namespace
