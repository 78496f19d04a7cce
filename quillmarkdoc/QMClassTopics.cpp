/*
 * Reads a class topic into a structured form: the class's own topic, its See Also topic and three
 * member lists (properties, methods, events). ReadFromTopic finds each section through the class
 * topic's links and hands it to ReadMembers, which turns every anchor link in that section topic
 * into a member carrying its topic, its declaration text and its own See Also and Example topics.
 * Each item registers with every topic it points to, and that topic's Notification clears the
 * pointer when the topic goes away. Link registers and unregisters, Store adds the change notice,
 * and the setters, Assign, the destructors and BeforeDestruction all go through Link.
 */
#include "quillmarkdoc/QMClassTopics.h"

#include "foundation/Convert.h"
#include "quillmarkdoc/QMClassTopicStrings.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QMLinks.h"
#include "quillmarkdoc/QMRtfWords.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"

namespace {

// The topic number of a link target. A target with a window part ("200>main")
// names the number before the ">", as link renumbering reads it.
std::optional<int32_t> TryTopicNumber(const QString &target)
{
    // "200" gives 200 here; "200>main" fails as a whole and gives 200 from the part before ">";
    // ">main" has its ">" at 0 and gives no number.
    if (const std::optional<int32_t> whole = TryStrToInt(target))
        return whole;
    const qsizetype window = target.indexOf(u'>');
    if (window > 0)
        return TryStrToInt(QStringView(target).left(window));
    return std::nullopt;
}

// The same, raising the conversion error for a target that names no number.
int32_t TopicNumber(const QString &target)
{
    // Only a target that TryTopicNumber rejects goes on to StrToInt, so its conversion error
    // describes the same text: the part before ">" or the whole target.
    if (const std::optional<int32_t> number = TryTopicNumber(target))
        return *number;
    const qsizetype window = target.indexOf(u'>');
    return StrToInt(window > 0 ? target.left(window) : target);
}

// The document's topic list comes first, then the topic's own collection, and null when there is
// neither, so callers must test the result.
const TQMTopics *TopicsOf(TQuillmarkDoc *document, const TQMTopic *topic)
{
    if (document)
        return document->Topics();
    return topic ? topic->Topics() : nullptr;
}

// Removes every "\{" up to the next "\}", both included; an opening without
// a closing stays.
QString WithoutLinkMarkup(const QString &text)
{
    // Example: "a\{200\}b" becomes "ab"; in "a\{200" no closing follows, the loop stops and the
    // rest is appended unchanged.
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QStringLiteral("\\{"), i);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QStringLiteral("\\}"), open + 2);
        if (close < 0)
            break;
        out.append(QStringView(text).mid(i, open - i));
        i = close + 2;
    }
    out.append(QStringView(text).mid(i));
    return out;
}

// Closes the update brackets of the member lists whatever happens while
// they are filled.
class TMemberUpdate
{
public:
    // Opens BeginUpdate on each list at construction and closes it in the destructor, so a throw
    // between the two still ends each update.
    explicit TMemberUpdate(std::initializer_list<TQMClassMemberTopics *> lists)
        : m_lists(lists)
    {
        for (TQMClassMemberTopics *list : m_lists)
            list->BeginUpdate();
    }
    ~TMemberUpdate()
    {
        for (TQMClassMemberTopics *list : m_lists)
            list->EndUpdate();
    }
    TMemberUpdate(const TMemberUpdate &) = delete;
    TMemberUpdate &operator=(const TMemberUpdate &) = delete;

private:
    std::vector<TQMClassMemberTopics *> m_lists;
};

} // namespace

// The test is a case-insensitive suffix match, so "TButton Class" counts, and so does any title
// that merely ends in one of the words, such as "Subclass".
bool IsClassTopicTitle(const QString &title)
{
    for (const QString &word : QMClassTopicStrings::ClassWords()) {
        if (title.endsWith(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- member

TQMClassMemberTopic::TQMClassMemberTopic(TCollection *collection)
    : TQMCollectionItem(collection)
{}

// Unlinking all three fields unregisters this item from each topic it points to, so none is left
// holding a link to a destroyed item.
TQMClassMemberTopic::~TQMClassMemberTopic()
{
    Link(m_topic, nullptr);
    Link(m_seeAlsoTopic, nullptr);
    Link(m_exampleTopic, nullptr);
}

// Assigns first and compares afterwards: if the old topic is still held by another field, it keeps
// its single registration. Example: m_topic and m_seeAlsoTopic both name X; Link(m_seeAlsoTopic,
// Y) leaves X registered because m_topic still holds it, and registers Y.
void TQMClassMemberTopic::Link(TQMTopic *&field, TQMTopic *value)
{
    if (field == value)
        return;
    TQMTopic *old = field;
    field = value;
    // Two fields may name one topic, which holds a single link to this item.
    if (old && old != m_topic && old != m_seeAlsoTopic && old != m_exampleTopic)
        old->RemoveFreeNotification(this);
    if (value)
        value->FreeNotification(this);
}

// Calls Changed only on a real change; Assign uses Link directly, so a copy sends no change notice
// of its own.
void TQMClassMemberTopic::Store(TQMTopic *&field, TQMTopic *value)
{
    if (field == value)
        return;
    Link(field, value);
    Changed(false);
}

void TQMClassMemberTopic::SetDeclaration(const QString &value)
{
    if (value == m_declaration)
        return;
    m_declaration = value;
    Changed(false);
}

void TQMClassMemberTopic::SetTopic(TQMTopic *value)
{
    Store(m_topic, value);
}

void TQMClassMemberTopic::SetSeeAlsoTopic(TQMTopic *value)
{
    Store(m_seeAlsoTopic, value);
}

void TQMClassMemberTopic::SetExampleTopic(TQMTopic *value)
{
    Store(m_exampleTopic, value);
}

void TQMClassMemberTopic::Assign(const TPersistent *source)
{
    const auto *other = dynamic_cast<const TQMClassMemberTopic *>(source);
    if (!other) {
        TQMCollectionItem::Assign(source);
        return;
    }
    if (other == this)
        return;
    m_declaration = other->m_declaration;
    Link(m_topic, other->m_topic);
    Link(m_seeAlsoTopic, other->m_seeAlsoTopic);
    Link(m_exampleTopic, other->m_exampleTopic);
    TQMCollectionItem::Assign(other);
}

QString TQMClassMemberTopic::GetDisplayName() const
{
    // The display name falls back from the declaration to the member topic's title, and to the
    // class name only when both are empty.
    if (!m_declaration.isEmpty())
        return m_declaration;
    if (m_topic && !m_topic->Title().isEmpty())
        return m_topic->Title();
    return ClassName();
}

// Takes the line after the first line that mentions "declaration" in any case, strips its RTF
// control words and its link markup; the last line is never tested, since it has no line after it,
// and no match gives an empty string.
QString TQMClassMemberTopic::ExtractDeclaration(const TStringList &lines)
{
    for (int i = 0; i + 1 < lines.Count(); ++i) {
        if (lines[i].contains(QStringLiteral("declaration"), Qt::CaseInsensitive))
            return WithoutLinkMarkup(StripRtfControlWords(lines[i + 1]));
    }
    return {};
}

// Every field is tested on its own, so a topic held by two fields clears both. Example: m_topic
// and m_seeAlsoTopic are X; SetTopic(nullptr) keeps X registered because m_seeAlsoTopic still
// holds it, and SetSeeAlsoTopic(nullptr) then removes the registration.
void TQMClassMemberTopic::Notification(TGCollectionItem *other)
{
    if (other && other == m_topic)
        SetTopic(nullptr);
    if (other && other == m_seeAlsoTopic)
        SetSeeAlsoTopic(nullptr);
    if (other && other == m_exampleTopic)
        SetExampleTopic(nullptr);
    TQMCollectionItem::Notification(other);
}

// Unregisters before the base class runs, so no topic can notify an item that is being torn down.
void TQMClassMemberTopic::BeforeDestruction()
{
    Link(m_topic, nullptr);
    Link(m_seeAlsoTopic, nullptr);
    Link(m_exampleTopic, nullptr);
    TQMCollectionItem::BeforeDestruction();
}

TQMClassMemberTopics::TQMClassMemberTopics(TPersistent *owner)
    : TQMCollection(owner, FactoryFor<TQMClassMemberTopic>())
{}

TQMClassMemberTopics::~TQMClassMemberTopics()
{
    Clear();
}

// ---------------------------------------------------------------- class

TQMClassTopic::TQMClassTopic(TCollection *collection)
    : TQMCollectionItem(collection)
    , m_properties(std::make_unique<TQMClassMemberTopics>())
    , m_methods(std::make_unique<TQMClassMemberTopics>())
    , m_events(std::make_unique<TQMClassMemberTopics>())
{}

TQMClassTopic::~TQMClassTopic()
{
    Link(m_seeAlso, nullptr);
    Link(m_topic, nullptr);
}

// The same pattern as the member's Link, for the two topic fields of a class.
void TQMClassTopic::Link(TQMTopic *&field, TQMTopic *value)
{
    if (field == value)
        return;
    TQMTopic *old = field;
    field = value;
    if (old && old != m_seeAlso && old != m_topic)
        old->RemoveFreeNotification(this);
    if (value)
        value->FreeNotification(this);
}

void TQMClassTopic::Store(TQMTopic *&field, TQMTopic *value)
{
    if (field == value)
        return;
    Link(field, value);
    Changed(false);
}

// Each list copies its content from value with Assign; the class topic keeps its own three lists
// and never takes value over.
void TQMClassTopic::SetProperties(const TQMClassMemberTopics *value)
{
    m_properties->Assign(value);
}

void TQMClassTopic::SetMethods(const TQMClassMemberTopics *value)
{
    m_methods->Assign(value);
}

void TQMClassTopic::SetEvents(const TQMClassMemberTopics *value)
{
    m_events->Assign(value);
}

void TQMClassTopic::SetSeeAlso(TQMTopic *value)
{
    Store(m_seeAlso, value);
}

void TQMClassTopic::SetTopic(TQMTopic *value)
{
    Store(m_topic, value);
}

void TQMClassTopic::SetName(const QString &value)
{
    if (value == m_name)
        return;
    m_name = value;
    Changed(false);
}

// The topic and See Also are reset and the lists cleared before the title is checked, so a refused
// topic leaves empty lists while m_topic still holds that topic; a null topic gives an empty name
// in the message.
void TQMClassTopic::ReadFromTopic(TQMTopic *topic)
{
    namespace S = QMClassTopicStrings;
    const TMemberUpdate update({m_properties.get(), m_methods.get(), m_events.get()});
    SetTopic(topic);
    SetSeeAlso(nullptr);
    m_properties->Clear();
    m_methods->Clear();
    m_events->Clear();
    if (!topic || !IsClassTopicTitle(topic->Title()))
        throw EQMException(S::NotAClassTopic().arg(topic ? topic->DisplayName() : QString()));

    SetName(topic->Title());
    TQuillmarkDoc *document = topic->Document();
    SetSeeAlso(FindSectionTopic(document, topic, S::SeeAlso()));
    const std::pair<TQMClassMemberTopics *, QString> sections[] = {
        {m_properties.get(), S::Properties()},
        {m_methods.get(), S::Methods()},
        {m_events.get(), S::Events()},
    };
    // A heading with no link leaves that list empty; the sections are read in the order listed, so
    // properties fill first.
    for (const auto &[members, heading] : sections) {
        if (TQMTopic *list = FindSectionTopic(document, topic, heading))
            ReadMembers(members, list);
    }
}

// Each anchor link adds one member, so a topic linked twice appears twice; targets without a
// number, or naming no topic, are skipped.
void TQMClassTopic::ReadMembers(TQMClassMemberTopics *members, TQMTopic *listTopic)
{
    if (!members || !listTopic)
        return;
    TQuillmarkDoc *document = listTopic->Document();
    const TQMTopics *topics = TopicsOf(document, listTopic);
    if (!topics)
        return;
    int position = 0;
    for (TLinkInfo link = FindTopicLink(*listTopic, LinkAnchor, position); link.Found();
         link = FindTopicLink(*listTopic, LinkAnchor, position)) {
        // Moving the search position on by the link's length makes the next search go beyond this
        // link; the loop ends when no further link is found.
        position += link.length;
        const std::optional<int32_t> number = TryTopicNumber(link.target);
        TQMTopic *memberTopic = number ? topics->FindTopic(*number) : nullptr;
        if (!memberTopic)
            continue;
        TQMClassMemberTopic *member = members->Add();
        member->SetTopic(memberTopic);
        member->SetDeclaration(TQMClassMemberTopic::ExtractDeclaration(*memberTopic->Text()));
        member->SetSeeAlsoTopic(FindSectionTopic(document, memberTopic, QMClassTopicStrings::SeeAlso()));
        member->SetExampleTopic(FindSectionTopic(document, memberTopic, QMClassTopicStrings::Example()));
    }
}

// Uses the first link found for the heading. Unlike ReadMembers, a target that names no number
// raises through TopicNumber rather than being skipped.
TQMTopic *TQMClassTopic::FindSectionTopic(TQuillmarkDoc *document, TQMTopic *topic, const QString &heading)
{
    const TQMTopics *topics = TopicsOf(document, topic);
    if (!topic || !topics)
        return nullptr;
    int position = 0;
    const TLinkInfo link = FindTopicLink(*topic, heading, position);
    if (!link.Found())
        return nullptr;
    return topics->FindTopic(TopicNumber(link.target));
}

// Copies the name and all three lists, then takes over the same topics through Link; assigning an
// item to itself does nothing.
void TQMClassTopic::Assign(const TPersistent *source)
{
    const auto *other = dynamic_cast<const TQMClassTopic *>(source);
    if (!other) {
        TQMCollectionItem::Assign(source);
        return;
    }
    if (other == this)
        return;
    m_name = other->m_name;
    m_properties->Assign(other->m_properties.get());
    m_methods->Assign(other->m_methods.get());
    m_events->Assign(other->m_events.get());
    Link(m_seeAlso, other->m_seeAlso);
    Link(m_topic, other->m_topic);
    TQMCollectionItem::Assign(other);
}

QString TQMClassTopic::GetDisplayName() const
{
    return m_name.isEmpty() ? ClassName() : m_name;
}

void TQMClassTopic::Notification(TGCollectionItem *other)
{
    if (other && other == m_seeAlso)
        SetSeeAlso(nullptr);
    if (other && other == m_topic)
        SetTopic(nullptr);
    TQMCollectionItem::Notification(other);
}

void TQMClassTopic::BeforeDestruction()
{
    Link(m_seeAlso, nullptr);
    Link(m_topic, nullptr);
    TQMCollectionItem::BeforeDestruction();
}

TQMClassTopics::TQMClassTopics(TPersistent *owner)
    : TQMCollection(owner, FactoryFor<TQMClassTopic>())
{}

TQMClassTopics::~TQMClassTopics()
{
    Clear();
}
