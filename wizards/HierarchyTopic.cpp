/*
 * Builds the link definitions for the class tree and writes each class topic's Hierarchy sub-topic
 * from them. GenerateHierarchyTopic finds the chain in the tree by the topic's first title word
 * and matches each name to the links that BuildLinkDefinitions filled, by text. The wizard calls
 * it once per checked topic, with the same tree and links each time.
 */
#include "wizards/HierarchyTopic.h"

#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QMLinks.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/RichTextLinks.h"
#include "wizards/ClassHierarchy.h"
#include "wizards/ClassMemberTopic.h"
#include "wizards/HierarchyStrings.h"

namespace S = HierarchyStrings;

namespace {

const QStringList &ClassKindWords()
{
    static const QStringList words{QStringLiteral("class"), QStringLiteral("object"),
                                   QStringLiteral("exception"), QStringLiteral("component"),
                                   QStringLiteral("interface")};
    return words;
}

// A title counts as a class topic when it ends with one of the kind words and does not start with
// "about". "TList class" counts, but "about TList class" does not.
bool IsClassTitle(const QString &title)
{
    return IndexOfMatch(mmEndsWith, title, ClassKindWords(), 0) >= 0 &&
           !MatchText(mmStartsWith, title, QStringLiteral("about"), 0);
}

} // namespace

TSelectedClasses ClassHierarchy::SelectedClassesOf(const QList<TQMTopic *> &topics)
{
    TSelectedClasses selected;
    for (TQMTopic *topic : topics)
        selected.Add(ClassMember::TitleFirstWord(*topic), topic);
    return selected;
}

void ClassHierarchy::BuildLinkDefinitions(TQMLinks &links, const TQuillmarkDoc &doc,
                                          const TDefaultHierarchy &defaults, const TSelectedClasses &selected,
                                          const TClassTree &tree)
{
    links.BeginUpdate();
    // The guard ends the update on every way out, an exception included, so the links are not left
    // mid-update.
    struct EndUpdate
    {
        TQMLinks &links;
        ~EndUpdate() { links.EndUpdate(); }
    } endUpdate{links};
    links.Clear();

    // The selected classes go in before the project's class-titled topics, which are then added in
    // topic order.
    TSelectedClasses documented = selected;
    const TQMTopics &topics = *doc.Topics();
    for (int i = 0; i < topics.Count(); ++i) {
        TQMTopic *topic = topics.Items(i);
        if (IsClassTitle(topic->Title()))
            documented.Add(ClassMember::TitleFirstWord(*topic), topic);
    }

    for (const TClassNode *node : tree.Nodes()) {
        TQMLink *link = links.Add();
        link->SetText(node->Text());
        if (const TSelectedClasses::TItem *item = documented.Find(node->Text())) {
            // A project topic is linked by its number as text; the other two kinds carry the class
            // name as their topic.
            link->SetLinkType(ltNormal);
            link->SetTopic(QString::number(item->Topic->TopicID()));
        } else if (defaults.Contains(node->Text())) {
            link->SetLinkType(ltDelphiObject);
            link->SetTopic(node->Text());
            // Names the kind of entry in the class library's own index, so
            // the link reads as a class there, not as a bare name.
            link->SetSubTopic(QStringLiteral("Object"));
        } else {
            link->SetLinkType(ltHelpFile);
            link->SetTopic(node->Text());
        }
    }
}

TQMTopic *ClassHierarchy::GenerateHierarchyTopic(TQuillmarkDoc &doc, TQMTopic &classTopic,
                                                 const TClassTree &tree, const TQMLinks &links, bool addAtEnd)
{
    const QString name = ClassMember::TitleFirstWord(classTopic);
    const TClassNode *own = tree.FindNode(name);
    if (!own)
        throw EQMException(S::ClassNotFound().arg(name));
    TQMTopic *hierarchy = ClassMember::FindOrCreateSectionTopic(doc, &classTopic, S::Hierarchy(), true,
                                                                addAtEnd, S::Hierarchy());

    TRichTextBuffer buffer;
    buffer.LoadLines(hierarchy->Text()->ToQStringList());
    // Under the heading and its empty line; each ancestor goes in above the
    // names already there.
    while (buffer.LineCount() < 3) {
        buffer.SetSelection(buffer.Length(), 0);
        buffer.SetSelText(QStringLiteral("\r"));
    }
    const int at = buffer.LineStart(2);
    TTextAttributes plain;
    plain.color = Qt::black;
    plain.fontName = QStringLiteral("Arial");
    plain.size = 10;
    // Every ancestor goes in at the same point, so each lands above the one before and the chain
    // reads from the root down. For TObject, TPersistent, TMyClass this gives "TObject", "  |",
    // "TPersistent", "  |", "TMyClass"; only the root has no connector line.
    for (const TClassNode *node = own; node; node = node->Parent()) {
        const QString connector = node->Parent() ? S::Connector() + u'\r' : QString();
        const QString lines = connector + node->Text() + u'\r';
        buffer.SetSelection(at, 0);
        buffer.SetSelText(lines);
        // The whole insert, connector included, gets black 10-point Arial. The name alone is then
        // selected for the bold and the link.
        buffer.SetSelection(at, int(lines.size()));
        buffer.SetSelAttributes(plain, TTextAttribute::Color | TTextAttribute::FontName |
                                           TTextAttribute::Size | TTextAttribute::Style);
        buffer.SetSelection(at + int(connector.size()), int(node->Text().size()));
        // The class the topic is about stands out, whatever its ancestors link to.
        if (node == own)
            buffer.SetSelStyle(fsBold);
        const int index = links.IndexOfText(node->Text());
        // A name with no link definition, or an empty name, stays plain text.
        if (index < 0 || node->Text().isEmpty())
            continue;
        const TQMLink &link = *links.Items(index);
        MakeLink(buffer, link.Topic(), QString(), link.Popup(), link.LinkType(), link.Style(),
                 link.Filename(), link.SubTopic(), doc.UseDelphiLinks());
    }
    CopyRichText(buffer, *hierarchy->Text());
    return hierarchy;
}

TClassHierarchyWizard::TClassHierarchyWizard(const TClassTree &tree, const TQMLinks &links, bool addAtEnd)
    : m_tree(tree)
    , m_links(links)
    , m_addAtEnd(addAtEnd)
{}

QString TClassHierarchyWizard::SummaryText() const
{
    return S::HierarchiesGenerated();
}

void TClassHierarchyWizard::SetNumbering(TQuillmarkDoc &doc)
{
    // Sets the document's numbering for new sub-topics: addAtEnd enables the topic grid, and
    // otherwise the topic increment becomes 1.
    if (m_addAtEnd)
        doc.SetTopicGridEnabled(true);
    else
        doc.SetTopicIncrement(1);
}

int TClassHierarchyWizard::ProcessTopic(TWizardRun &run, TQMTopic &topic)
{
    // Each class topic counts as one generated hierarchy. A class missing from the tree raises out
    // of GenerateHierarchyTopic instead.
    run.Reselect(ClassHierarchy::GenerateHierarchyTopic(run.Document(), topic, m_tree, m_links, m_addAtEnd));
    return 1;
}
