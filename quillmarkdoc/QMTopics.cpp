/*
 * Implements the topic items and the collection that holds them in ascending order of topic
 * number. The collection keeps two multi-maps, one by number and one by a key made from the
 * context string. Every path that changes a topic's number or context string, adds or removes a
 * topic, or swaps its fields updates them: StoreTopicID, StoreContextString, RestoreState, the
 * topic's destructor, and Remember and Forget through Notify. SetTopicID moves a renumbered topic
 * to its place and corrects the document's current topic index. A topic reports changes through
 * NotifyChange, which the m_silent count suppresses during bulk copies, so a single Changed call
 * follows them.
 */
#include "quillmarkdoc/QMTopics.h"

#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace {

bool HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

// ---------------------------------------------------------------- topic

TQMTopic::TQMTopic(TCollection *collection)
    : TQMCollectionItem(collection)
    , m_fields(new TQMTopicFields)
    , m_text(std::make_unique<TStringList>())
{
    // Only inside a topics collection is a free number looked up; outside one the number stays at
    // the fields' default.
    if (auto *topics = dynamic_cast<TQMTopics *>(collection))
        m_fields->topicID = topics->NextFreeTopicID(-1, -1);
    m_fields->contextString = DefaultContextString(m_fields->topicID);
    m_fields->title = QuillmarkDocStrings::NewTopicTitle();
    m_fields->status = QuillmarkDocStrings::StatusWriting();
    m_text->AssignStrings(DefaultText());
    // Every change to the text list reports as a change of the topic; the destructor clears this
    // handler before anything else.
    m_text->OnChange = [this](TObject *) { NotifyChange(); };
}

TQMTopic::~TQMTopic()
{
    // The handler captures this, so it is cleared to keep a text change during destruction from
    // calling into a half-destroyed topic.
    m_text->OnChange = nullptr;
    // Destroyed behind the collection's back: the collection must not keep
    // finding it by number.
    if (TQMTopics *topics = Topics())
        topics->Forget(this);
}

QString TQMTopic::DefaultContextString(int topicID)
{
    return QuillmarkDocStrings::ContextStringPrefix() + QString::number(topicID);
}

QStringList TQMTopic::DefaultText()
{
    return {QuillmarkDocStrings::NewTopicRtfHeader(), QuillmarkDocStrings::NewTopicRtfBody()};
}

TQMTopics *TQMTopic::Topics() const
{
    // A topic with a negative index is treated as outside any collection, so lookups and map
    // updates are skipped for it.
    return Index() >= 0 ? dynamic_cast<TQMTopics *>(Collection()) : nullptr;
}

TQuillmarkDoc *TQMTopic::Document() const
{
    const TQMTopics *topics = Topics();
    return topics ? topics->Document() : nullptr;
}

void TQMTopic::NotifyChange()
{
    // m_silent counts nested bulk operations; while it is nonzero, single changes are not
    // reported, and the bulk operation calls Changed once at its end.
    if (m_silent == 0)
        Changed(false);
}

void TQMTopic::StoreString(QString TQMTopicFields::*field, const QString &value)
{
    // The comparison reads through const access, and an equal value returns before any write or
    // notification.
    if (std::as_const(*m_fields).*field == value)
        return;
    m_fields.data()->*field = value;
    NotifyChange();
}

// StoreTopicID and StoreContextString only keep the maps true and write the field. They neither
// notify nor reorder, which SetTopicID and SetContextString do. The remove with (key, this) drops
// only this topic's entry, since several topics can share a key.
void TQMTopic::StoreTopicID(int value)
{
    if (value == TopicID())
        return;
    if (TQMTopics *topics = Topics()) {
        topics->m_byNumber.remove(TopicID(), this);
        topics->m_byNumber.insert(value, this);
    }
    m_fields->topicID = value;
}

void TQMTopic::StoreContextString(const QString &value)
{
    if (value == ContextString())
        return;
    if (TQMTopics *topics = Topics()) {
        topics->m_byContext.remove(TQMTopics::ContextKey(ContextString()), this);
        topics->m_byContext.insert(TQMTopics::ContextKey(value), this);
    }
    m_fields->contextString = value;
}

void TQMTopic::SetTopicID(int value)
{
    if (value == TopicID())
        return;
    TQMTopics *topics = Topics();
    // A number another topic already holds is refused silently, so this setter never makes a
    // duplicate number.
    if (topics && topics->HasTopicID(value))
        return;

    const int oldID = TopicID();
    const QString oldDefault = DefaultContextString(oldID);
    auto renumber = [&] {
        // The context string follows the number only while it is empty or still equal, ignoring
        // case, to the default for the old number. DefaultContextString(12) becomes
        // DefaultContextString(15) when the topic goes from 12 to 15, while a custom string stays.
        if (ContextString().isEmpty() || ContextString().compare(oldDefault, Qt::CaseInsensitive) == 0)
            StoreContextString(DefaultContextString(value));
        StoreTopicID(value);
    };

    if (!topics) {
        renumber();
        NotifyChange();
        return;
    }

    // Where the number belongs, found while the topic still stands at its
    // old place.
    const int oldIndex = Index();
    int newIndex = oldIndex;
    // A number that still fits between the neighbours keeps the topic where
    // it is; bulk renumbering mostly asks for that, so skip the search.
    const bool fitsInPlace =
        (oldIndex == 0 || topics->Items(oldIndex - 1)->TopicID() < value) &&
        (oldIndex == topics->Count() - 1 || value < topics->Items(oldIndex + 1)->TopicID());
    if (!fitsInPlace) {
        // The position is counted with this topic still in the list, so a move to a later place
        // lands one lower. With numbers 1, 5, 9 and the first topic renumbered to 7, the position
        // is 2 and the new index 1, giving 5, 7, 9.
        const int position = topics->FindTopicIDPosition(value);
        if (oldIndex < position)
            newIndex = position - 1;
        else if (position < oldIndex)
            newIndex = position;
    }

    {
        // The move reports the whole list; the report waits until the topic
        // has its new number, so a handler never sees it half renumbered.
        std::optional<TUpdateScope<TCollection>> bracket;
        // Only a move needs the bracket; the scope ends at the closing brace, after the
        // renumbering and the index correction.
        if (newIndex != oldIndex) {
            bracket.emplace(*topics);
            topics->Move(oldIndex, newIndex);
        }
        renumber();

        // The current topic stays current, whether it is this one or one the
        // move shifted by a place.
        if (TQuillmarkDoc *doc = topics->Document(); doc && newIndex != oldIndex) {
            const int current = doc->TopicIndex();
            int newCurrent = current;
            // For a move from 1 to 3, a current topic at 1 goes to 3, and topics at 2 and 3 shift
            // down one; a move from 3 to 1 shifts topics at 1 and 2 up one.
            if (current == oldIndex)
                newCurrent = newIndex;
            else if (oldIndex < current && current <= newIndex)
                newCurrent = current - 1;
            else if (newIndex <= current && current < oldIndex)
                newCurrent = current + 1;
            doc->SetTopicIndex(newCurrent);
        }
    }
    // The topic's own change is reported once, after the collection's bracket has closed.
    NotifyChange();
}

void TQMTopic::SetContextString(const QString &value)
{
    // An empty string is refused, but duplicates are not checked. Two topics may share a context
    // string, and lookups then return the one with the lower index.
    if (value.isEmpty() || value == ContextString())
        return;
    StoreContextString(value);
    NotifyChange();
}

void TQMTopic::SetTitle(const QString &value)
{
    const QString oldTitle = Title();
    if (value == oldTitle)
        return;
    // An empty old title occurs everywhere and names nothing.
    if (!oldTitle.isEmpty()) {
        // Only the first occurrence of the old title in the text is replaced.
        if (!HasLineBreak(oldTitle) && !HasLineBreak(value)) {
            // No occurrence can span two lines: change the one line, leave
            // the others exactly as they are.
            for (int i = 0; i < m_text->Count(); ++i) {
                const qsizetype at = m_text->Strings(i).indexOf(oldTitle);
                if (at >= 0) {
                    QString line = m_text->Strings(i);
                    line.replace(at, oldTitle.size(), value);
                    m_text->SetStrings(i, line);
                    break;
                }
            }
        } else {
            // With a line break in either title, the search runs over the joined text, so an
            // occurrence may cross lines and the whole text is set again.
            QString text = m_text->Text();
            const qsizetype at = text.indexOf(oldTitle);
            if (at >= 0) {
                text.replace(at, oldTitle.size(), value);
                m_text->SetText(text);
            }
        }
    }
    m_fields->title = value;
    NotifyChange();
}

void TQMTopic::SetKeywords(const QString &value)
{
    StoreString(&TQMTopicFields::keywords, value);
}
void TQMTopic::SetDelphiKeywords(const QString &value)
{
    StoreString(&TQMTopicFields::delphiKeywords, value);
}
void TQMTopic::SetBuildTag(const QString &value)
{
    StoreString(&TQMTopicFields::buildTag, value);
}
void TQMTopic::SetBrowseSequence(const QString &value)
{
    StoreString(&TQMTopicFields::browseSequence, value);
}
void TQMTopic::SetStatus(const QString &value)
{
    StoreString(&TQMTopicFields::status, value);
}
void TQMTopic::SetWindow(const QString &value)
{
    StoreString(&TQMTopicFields::window, value);
}
void TQMTopic::SetEntryMacro(const QString &value)
{
    StoreString(&TQMTopicFields::entryMacro, value);
}
void TQMTopic::SetAKeywords(const QString &value)
{
    StoreString(&TQMTopicFields::aKeywords, value);
}

void TQMTopic::SetBrowseSequenceNum(int value)
{
    if (value == BrowseSequenceNum())
        return;
    m_fields->browseSequenceNum = value;
    NotifyChange();
}

void TQMTopic::SetBookmark(bool value)
{
    if (value == Bookmark())
        return;
    m_fields->bookmark = value;
    NotifyChange();
}

void TQMTopic::SetText(const TStringList *value)
{
    // The list's change event reports the copy.
    if (value && value != m_text.get() && !m_text->Equals(*value))
        m_text->Assign(value);
}

void TQMTopic::SetTextLines(const QStringList &value)
{
    if (m_text->ToQStringList() != value)
        m_text->AssignStrings(value);
}

void TQMTopic::Assign(const TPersistent *source)
{
    const auto *other = dynamic_cast<const TQMTopic *>(source);
    if (!other) {
        TQMCollectionItem::Assign(source);
        return;
    }
    if (other == this)
        return;
    // The count keeps the text assignment's change event quiet. The catch lowers it again before
    // rethrowing, so later changes still report, and one Changed call follows the copy.
    ++m_silent;
    try {
        // Number and context string stay this topic's own.
        const TQMTopicFields &from = *std::as_const(other->m_fields);
        TQMTopicFields &to = *m_fields;
        to.title = from.title;
        to.keywords = from.keywords;
        to.delphiKeywords = from.delphiKeywords;
        to.buildTag = from.buildTag;
        to.browseSequence = from.browseSequence;
        to.browseSequenceNum = from.browseSequenceNum;
        to.status = from.status;
        to.window = from.window;
        to.entryMacro = from.entryMacro;
        to.aKeywords = from.aKeywords;
        to.bookmark = from.bookmark;
        m_text->Assign(other->m_text.get());
        StoreSelected(other->Selected());
    } catch (...) {
        --m_silent;
        throw;
    }
    --m_silent;
    Changed(false);
}

bool TQMTopic::IsEqual(const TPersistent *other) const
{
    const auto *topic = dynamic_cast<const TQMTopic *>(other);
    if (!topic)
        return false;
    const TQMTopicFields &a = *std::as_const(m_fields);
    const TQMTopicFields &b = *std::as_const(topic->m_fields);
    // Unlike Assign, this compares the number and the context string too, so a copy from Assign
    // equals its source only if those already match.
    return a.topicID == b.topicID && a.title == b.title && a.contextString == b.contextString &&
           a.keywords == b.keywords && a.delphiKeywords == b.delphiKeywords && a.buildTag == b.buildTag &&
           a.browseSequence == b.browseSequence && a.browseSequenceNum == b.browseSequenceNum &&
           a.status == b.status && a.window == b.window && a.entryMacro == b.entryMacro &&
           a.aKeywords == b.aKeywords && a.bookmark == b.bookmark && m_text->Text() == topic->m_text->Text();
}

TQMTopicState TQMTopic::State() const
{
    // The snapshot carries the number and context string inside the fields, so RestoreState has to
    // index the topic again.
    return {m_fields, m_text->Items(), Selected()};
}

void TQMTopic::RestoreState(const TQMTopicState &state)
{
    TQMTopics *topics = Topics();
    // Forget has to run before the fields are replaced, because it finds the map entries by the
    // current number and context string; Remember then indexes the restored ones.
    if (topics)
        topics->Forget(this);
    m_fields = state.fields;
    if (topics)
        topics->Remember(this);
    ++m_silent;
    try {
        m_text->AssignItems(state.text);
    } catch (...) {
        --m_silent;
        throw;
    }
    --m_silent;
    StoreSelected(state.selected);
    // The object may have shown another topic before.
    m_tag = 0;
    Changed(false);
}

QString TQMTopic::GetDisplayName() const
{
    return Title().isEmpty() ? ClassName() : Title();
}

// ---------------------------------------------------------------- collection

TQMTopics::TQMTopics(TPersistent *owner)
    : TQMCollection(owner, FactoryFor<TQMTopic>())
    , m_document(dynamic_cast<TQuillmarkDoc *>(owner))
{}

TQMTopics::~TQMTopics()
{
    // The handlers are cleared before Clear, so removals during destruction reach no outside
    // listener.
    OnItemNotify = nullptr;
    OnItemUpdate = nullptr;
    // Through the collection's own removal, so the number and context maps
    // stay true while linked items hear of each topic going.
    Clear();
}

// Picks the candidate with the lowest index, which is the earliest topic holding that key; the
// cost grows with the number of candidates.
template<class Range> TQMTopic *TQMTopics::First(const Range &candidates)
{
    TQMTopic *first = nullptr;
    for (auto it = candidates.first; it != candidates.second; ++it) {
        if (!first || it.value()->Index() < first->Index())
            first = it.value();
    }
    return first;
}

TQMTopic *TQMTopics::FindTopic(int topicID) const
{
    return First(m_byNumber.equal_range(topicID));
}

int TQMTopics::IndexOfTopicID(int topicID) const
{
    const TQMTopic *topic = FindTopic(topicID);
    return topic ? topic->Index() : -1;
}

int TQMTopics::FindTopicIDPosition(int topicID) const
{
    // An empty collection gives -1, not 0.
    if (Count() == 0)
        return -1;
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int number = Items(middle)->TopicID();
        if (number == topicID)
            return middle;
        if (number < topicID)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // For an absent number, low is the index of the first greater number, or Count() when all are
    // smaller; numbers 2, 4, 6 and 5 give 2. When numbers repeat, any matching index may come
    // back.
    return low;
}

TQMTopic *TQMTopics::FindContextString(const QString &contextString) const
{
    TQMTopic *first = nullptr;
    const auto candidates = m_byContext.equal_range(ContextKey(contextString));
    for (auto it = candidates.first; it != candidates.second; ++it) {
        TQMTopic *topic = it.value();
        // The key only narrows the search; the comparison decides.
        if (topic->ContextString().compare(contextString, Qt::CaseInsensitive) != 0)
            continue;
        if (!first || topic->Index() < first->Index())
            first = topic;
    }
    return first;
}

int TQMTopics::IndexOfContextString(const QString &contextString) const
{
    const TQMTopic *topic = FindContextString(contextString);
    return topic ? topic->Index() : -1;
}

int TQMTopics::NextFreeTopicID(int afterIndex, int ownNumber) const
{
    int number = 0;
    // The search starts from the number at afterIndex, or from the last topic's number when
    // afterIndex is out of range, as with the constructor's -1; an empty collection starts at 0.
    if (Count() > 0)
        number = Items(afterIndex >= 0 && afterIndex < Count() ? afterIndex : Count() - 1)->TopicID();
    // Among Count() + 1 distinct numbers one is free; a step that cycles
    // through taken numbers only (an increment that wraps around) would
    // otherwise never end.
    for (int steps = 0; number != ownNumber && HasTopicID(number) && steps <= Count(); ++steps)
        number = m_document ? m_document->NextTopicID(number)
                            : static_cast<int>(static_cast<uint32_t>(number) + 1u);
    return number;
}

QList<TQMTopicState> TQMTopics::States() const
{
    QList<TQMTopicState> states;
    states.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        states.append(Items(i)->State());
    return states;
}

void TQMTopics::RestoreStates(const QList<TQMTopicState> &states)
{
    TUpdateScope<TCollection> bracket(*this);
    // Surplus topics go from the end, missing ones come from Add, and each topic then takes the
    // state at its position, number included; all of this runs inside one update bracket.
    while (Count() > states.size())
        Delete(Count() - 1);
    while (Count() < states.size())
        Add();
    for (int i = 0; i < Count(); ++i)
        Items(i)->RestoreState(states.at(i));
}

void TQMTopics::Assign(const TPersistent *source)
{
    const auto *other = dynamic_cast<const TQMTopics *>(source);
    if (!other) {
        TQMCollection::Assign(source);
        return;
    }
    if (other == this)
        return;
    TUpdateScope<TCollection> bracket(*this);
    Clear();
    for (int i = 0; i < other->Count(); ++i) {
        const TQMTopic *from = other->Items(i);
        TQMTopic *topic = Add();
        topic->Assign(from);
        // Assign copies everything but the number and context string. SetTopicID then gives the
        // number and moves the topic into order; it also carries the new topic's default context
        // string along to the new number.
        topic->SetTopicID(from->TopicID());
    }
}

void TQMTopics::AssignTo(TPersistent *destination) const
{
    auto *strings = dynamic_cast<TStringList *>(destination);
    if (!strings) {
        TQMCollection::AssignTo(destination);
        return;
    }
    TUpdateScope<TStringList> bracket(*strings);
    strings->Clear();
    for (int i = 0; i < Count(); ++i) {
        TQMTopic *topic = Items(i);
        // Each line is TopicListLine filled with the display name and then the number, with the
        // topic as its object.
        strings->AddObject(
            QuillmarkDocStrings::TopicListLine().arg(topic->DisplayName()).arg(topic->TopicID()), topic);
    }
}

void TQMTopics::Remember(TQMTopic *topic)
{
    // Remember and Forget must see the same number and context string; Forget removes only the
    // entries that point at this topic.
    m_byNumber.insert(topic->TopicID(), topic);
    m_byContext.insert(ContextKey(topic->ContextString()), topic);
}

void TQMTopics::Forget(TQMTopic *topic)
{
    m_byNumber.remove(topic->TopicID(), topic);
    m_byContext.remove(ContextKey(topic->ContextString()), topic);
}

void TQMTopics::Update(TCollectionItem *item)
{
    if (OnItemUpdate)
        OnItemUpdate(dynamic_cast<TQMTopic *>(item));
}

void TQMTopics::Notify(TCollectionItem *item, TCollectionNotification action)
{
    auto *topic = dynamic_cast<TQMTopic *>(item);
    // On adding, the topic is indexed before the handler runs, so a handler can already find it by
    // number. Actions other than cnAdded and cnExtracting only reach OnItemNotify.
    if (action == cnAdded) {
        TQMCollection::Notify(item, action);
        if (topic)
            Remember(topic);
        if (OnItemNotify)
            OnItemNotify(topic, action);
        return;
    }
    // The handlers still find the topic where it was; if one of them throws,
    // the topic stays and so does everything that counts it.
    if (OnItemNotify)
        OnItemNotify(topic, action);
    if (action == cnExtracting) {
        TQMCollection::Notify(item, action);
        if (topic)
            Forget(topic);
    }
}
