/*
 * Merges three versions of a project into the "ours" document in place and returns the conflicts
 * it found. The ancestor is first reduced to a TMergeBase snapshot that keeps topic fields without
 * text, text digests, list contents, options and macro fingerprints. MergeProjects then runs
 * topics, contents, the three string lists, options and macros in turn, all appending to one
 * conflict list. Topics are paired by number and occurrence and merged whole or property by
 * property; string lists are merged by SequenceMerge over interned ids; options merge per stored
 * meta-property; macros pair by name and compare by JSON fingerprint. Where topics, options or
 * macros were changed on both sides, ours is kept.
 */
#include "projectmerge/ProjectMerge.h"

#include "foundation/StringList.h"
#include "foundation/TextEncoding.h"
#include "projectmerge/SequenceMerge.h"
#include "quillmarkdoc/QMJson.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QFile>
#include <QHash>
#include <QMetaProperty>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace {

// Items are paired by a key; a key that occurs more than once in one version
// (a damaged project can repeat a topic number) pairs its n-th occurrence
// with the n-th occurrence of the others.
template<class Item, class Key> class TPairing
{
public:
    // Files the item under the key and the count of earlier items with that key, so the first
    // occurrence is 0; adding key 7 twice stores (7, 0) and (7, 1).
    void Add(const Key &key, Item *item)
    {
        int &seen = m_occurrences[key];
        m_items.insert({key, seen}, item);
        ++seen;
    }
    // Null when this version has no such occurrence, which is how a topic or macro missing from
    // one side shows up.
    Item *Find(const Key &key, int occurrence) const { return m_items.value({key, occurrence}, nullptr); }

private:
    // Running count per key, read by Add to number the next occurrence.
    QHash<Key, int> m_occurrences;
    QHash<std::pair<Key, int>, Item *> m_items;
};

// The number is padded to six digits: topic 42 titled "Intro" gives "topic 000042 Intro".
QString TopicPlace(const TQMTopic &topic)
{
    return QStringLiteral("topic %1 %2").arg(topic.TopicID(), 6, 10, QLatin1Char('0')).arg(topic.Title());
}

// ---------------------------------------------------------------- topics

struct TTopicField
{
    const char *Name;
    std::function<QVariant(const TQMTopic &)> Get;
    std::function<void(TQMTopic &, const QVariant &)> Set;
};

const std::vector<TTopicField> &TopicFields()
{
    // Text comes last: the title's setter renames in the text, and the text
    // set after it puts the merged text back, as a reader stores a topic.
    static const std::vector<TTopicField> fields = {
        {"Title", [](const TQMTopic &t) { return QVariant(t.Title()); },
         [](TQMTopic &t, const QVariant &v) { t.SetTitle(v.toString()); }},
        {"ContextString", [](const TQMTopic &t) { return QVariant(t.ContextString()); },
         [](TQMTopic &t, const QVariant &v) { t.SetContextString(v.toString()); }},
        {"Keywords", [](const TQMTopic &t) { return QVariant(t.Keywords()); },
         [](TQMTopic &t, const QVariant &v) { t.SetKeywords(v.toString()); }},
        {"DelphiKeywords", [](const TQMTopic &t) { return QVariant(t.DelphiKeywords()); },
         [](TQMTopic &t, const QVariant &v) { t.SetDelphiKeywords(v.toString()); }},
        {"BuildTag", [](const TQMTopic &t) { return QVariant(t.BuildTag()); },
         [](TQMTopic &t, const QVariant &v) { t.SetBuildTag(v.toString()); }},
        {"BrowseSequence",
         [](const TQMTopic &t) {
             // Name and number travel as one value, so a change to either counts as a change of
             // the whole browse sequence.
             return QVariant(QStringList{t.BrowseSequence(), QString::number(t.BrowseSequenceNum())});
         },
         [](TQMTopic &t, const QVariant &v) {
             // A missing part reads as an empty string, and its number as 0.
             const QStringList parts = v.toStringList();
             t.SetBrowseSequence(parts.value(0));
             t.SetBrowseSequenceNum(parts.value(1).toInt());
         }},
        {"Status", [](const TQMTopic &t) { return QVariant(t.Status()); },
         [](TQMTopic &t, const QVariant &v) { t.SetStatus(v.toString()); }},
        {"Window", [](const TQMTopic &t) { return QVariant(t.Window()); },
         [](TQMTopic &t, const QVariant &v) { t.SetWindow(v.toString()); }},
        {"EntryMacro", [](const TQMTopic &t) { return QVariant(t.EntryMacro()); },
         [](TQMTopic &t, const QVariant &v) { t.SetEntryMacro(v.toString()); }},
        {"AKeywords", [](const TQMTopic &t) { return QVariant(t.AKeywords()); },
         [](TQMTopic &t, const QVariant &v) { t.SetAKeywords(v.toString()); }},
        {"Bookmark", [](const TQMTopic &t) { return QVariant(t.Bookmark()); },
         [](TQMTopic &t, const QVariant &v) { t.SetBookmark(v.toBool()); }},
        {"Text", [](const TQMTopic &t) { return QVariant(t.Text()->ToQStringList()); },
         [](TQMTopic &t, const QVariant &v) { t.Text()->AssignStrings(v.toStringList()); }},
    };
    return fields;
}

using TDigest = std::pair<std::size_t, std::size_t>;

// Two independent 64-bit hashes over the lines and their breaks: a text is
// taken for its ancestor's only when both agree.
TDigest TextDigest(const TStringList &text)
{
    // The two halves use different seeds and different line seeds, and each step multiplies, so
    // line order changes the digest.
    TDigest digest{0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu};
    for (int i = 0; i < text.Count(); ++i) {
        const QString &line = text.Strings(i);
        digest.first = (digest.first ^ qHash(line, std::size_t(0x51ED270B27B1F3A9u))) * 0x100000001B3u;
        digest.second =
            (digest.second ^ qHash(line, std::size_t(0x2545F4914F6CDD1Du))) * 0x9E3779B97F4A7C15u + 1;
    }
    // All empty texts share one digest, the seeds with 0 xored in.
    digest.first ^= std::size_t(text.Count());
    return digest;
}

// Every property but the text, as IsEqual compares them.
bool SameFields(const TQMTopic &a, const TQMTopic &b)
{
    // The context string is compared here, so the loop skips it, and skips the text, which callers
    // compare separately.
    if (a.TopicID() != b.TopicID() || a.ContextString() != b.ContextString())
        return false;
    for (const TTopicField &field : TopicFields())
        if (qstrcmp(field.Name, "Text") != 0 && qstrcmp(field.Name, "ContextString") != 0 &&
            field.Get(a) != field.Get(b))
            return false;
    return true;
}

// Both absent counts as the same and one absent as different; the base keeps no text, so its text
// is compared by digest.
bool SameAsBase(const TMergeBase::TTopic *base, const TQMTopic *topic)
{
    if (!base || !topic)
        return !base && !topic;
    return SameFields(*base->Fields, *topic) && base->TextDigest == TextDigest(*topic->Text());
}

// Same null rule as SameAsBase; two present topics are compared by their own IsEqual.
bool SameTopic(const TQMTopic *a, const TQMTopic *b)
{
    if (!a || !b)
        return !a && !b;
    return a->IsEqual(b);
}

// All three versions hold the topic and both sides changed it: each
// property follows the side that changed it.
void MergeTopicFields(const TMergeBase::TTopic &base, TQMTopic &ours, const TQMTopic &theirs,
                      std::vector<TMergeConflict> &conflicts)
{
    // Their changes are set into a copy of ours, so any renaming the title's setter does in the
    // text lands in the copy, whose text is replaced at the end.
    TQMTopic merged;
    merged.Assign(&ours);
    // The context string is kept apart and set on ours just before Assign, the order used wherever
    // this file copies a topic.
    QString context = ours.ContextString();
    bool takeTheirText = false;
    for (const TTopicField &field : TopicFields()) {
        bool baseIsOurs;
        bool baseIsTheirs;
        bool oursIsTheirs;
        const bool isText = qstrcmp(field.Name, "Text") == 0;
        if (isText) {
            const TDigest digest = base.TextDigest;
            // Against the base only digests can be compared, since the snapshot holds no text;
            // ours and theirs are compared line for line.
            baseIsOurs = digest == TextDigest(*ours.Text());
            baseIsTheirs = digest == TextDigest(*theirs.Text());
            oursIsTheirs = ours.Text()->Equals(*theirs.Text());
        } else {
            const QVariant b = field.Get(*base.Fields);
            const QVariant o = field.Get(ours);
            const QVariant t = field.Get(theirs);
            baseIsOurs = b == o;
            baseIsTheirs = b == t;
            oursIsTheirs = o == t;
        }
        // Theirs wins only when ours still equals the base and the two differ: base "A", ours "A",
        // theirs "B" gives "B"; base "A", ours "B", theirs "A" keeps "B".
        const bool takeTheirs = !oursIsTheirs && baseIsOurs;
        if (isText)
            takeTheirText = takeTheirs;
        else if (takeTheirs && qstrcmp(field.Name, "ContextString") == 0)
            context = theirs.ContextString();
        else if (takeTheirs)
            field.Set(merged, field.Get(theirs));
        // A conflict only when all three differ; if both sides made the same change, o equals t
        // and nothing is reported. Ours is kept.
        if (!oursIsTheirs && !baseIsOurs && !baseIsTheirs)
            conflicts.push_back({TopicPlace(ours), QString::fromLatin1(field.Name)});
    }
    // Set last, over whatever the title's setter renamed in the copy's text.
    merged.Text()->Assign(takeTheirText ? theirs.Text() : ours.Text());
    // The context string goes onto ours before Assign copies the merged fields and text over it.
    ours.SetContextString(context);
    ours.Assign(&merged);
}

using TTopicKey = std::pair<int, int>; // number, occurrence

// Builds the union of (number, occurrence) keys from the three versions and decides each key
// alone; removals and additions are collected first and applied after the loop, so the topic
// pointers held by the pairings stay valid while deciding.
void MergeTopics(const TMergeBase &base, TQuillmarkDoc &ours, const TQuillmarkDoc &theirs,
                 std::vector<TMergeConflict> &conflicts)
{
    TPairing<const TMergeBase::TTopic, int> basePairing;
    TPairing<TQMTopic, int> pairings[2];
    std::vector<TTopicKey> keys;
    keys.reserve(base.Topics.size() + std::size_t(ours.Topics()->Count() + theirs.Topics()->Count()));
    {
        QHash<int, int> seen;
        for (const TMergeBase::TTopic &topic : base.Topics) {
            const int number = topic.Fields->TopicID();
            basePairing.Add(number, &topic);
            // The occurrence counter matches TPairing's numbering, so each key finds its item with
            // Find.
            keys.push_back({number, seen[number]++});
        }
    }
    const TQuillmarkDoc *docs[2] = {&ours, &theirs};
    for (int side = 0; side < 2; ++side) {
        const TQMTopics &topics = *docs[side]->Topics();
        QHash<int, int> seen;
        for (int i = 0; i < topics.Count(); ++i) {
            TQMTopic *topic = topics.Items(i);
            pairings[side].Add(topic->TopicID(), topic);
            keys.push_back({topic->TopicID(), seen[topic->TopicID()]++});
        }
    }
    // Sorted by number, then occurrence; unique drops keys present in more than one version.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    std::vector<TQMTopic *> removed;
    std::vector<const TQMTopic *> added;
    for (const TTopicKey &key : keys) {
        const TMergeBase::TTopic *b = basePairing.Find(key.first, key.second);
        TQMTopic *o = pairings[0].Find(key.first, key.second);
        const TQMTopic *t = pairings[1].Find(key.first, key.second);
        // Both sides agree, including both having deleted the topic: nothing to do.
        if (SameTopic(o, t))
            continue;
        // Ours is unchanged since the base, so whatever theirs did is taken: a deletion, an
        // addition or a change.
        if (SameAsBase(b, o)) {
            if (!t)
                removed.push_back(o);
            else if (!o)
                added.push_back(t);
            else {
                o->SetContextString(t->ContextString());
                o->Assign(t);
            }
            continue;
        }
        // Theirs is unchanged, so ours stands as it is.
        if (SameAsBase(b, t))
            continue;
        if (b && o && t) {
            MergeTopicFields(*b, *o, *t, conflicts);
        } else if (!b) {
            conflicts.push_back({TopicPlace(*o), QStringLiteral("added on both sides")});
        } else {
            // Whichever side still has the topic changed it: it stays.
            conflicts.push_back(
                {TopicPlace(o ? *o : *t), QStringLiteral("deleted on one side, changed on the other")});
            // Ours deleted the topic that theirs changed, so theirs is added back; when ours is
            // the one that changed it, it simply stays.
            if (!o)
                added.push_back(t);
        }
    }

    TQMTopics &topics = *ours.Topics();
    TUpdateScope<TCollection> bracket(topics);
    std::vector<int> indexes;
    indexes.reserve(removed.size());
    for (const TQMTopic *topic : removed)
        indexes.push_back(topic->Index());
    // Deleting from the highest index down keeps the lower indexes valid: for indexes 2 and 5,
    // topic 5 goes first.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    for (int index : indexes)
        topics.Delete(index);
    for (const TQMTopic *source : added) {
        // Past every topic with the same or a lower number: the collection
        // stays ascending and equal numbers keep their order.
        int low = 0;
        // Binary search for the first topic numbered above the source: with numbers 1, 3, 3, 7,
        // inserting a 3 ends at index 3, after both existing 3s.
        int high = topics.Count();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (topics.Items(middle)->TopicID() > source->TopicID())
                high = middle;
            else
                low = middle + 1;
        }
        auto *topic = static_cast<TQMTopic *>(topics.Insert(low));
        // Number, context string, then Assign: the same order the snapshot uses to copy a topic.
        topic->StoreTopicID(source->TopicID());
        topic->SetContextString(source->ContextString());
        topic->Assign(source);
    }
}

// ---------------------------------------------------------------- sequences

// Interns the elements of the three versions so the sequence merge compares
// numbers.
class TInterner
{
public:
    // One interner serves all three versions of a merge, so equal strings in base, ours and theirs
    // get the same id, numbered in first-seen order from 0.
    std::vector<std::int32_t> Ids(const QStringList &elements)
    {
        std::vector<std::int32_t> ids;
        ids.reserve(std::size_t(elements.size()));
        for (const QString &element : elements) {
            auto found = m_ids.constFind(element);
            if (found == m_ids.cend())
                found = m_ids.insert(element, std::int32_t(m_ids.size()));
            ids.push_back(found.value());
        }
        return ids;
    }

private:
    QHash<QString, std::int32_t> m_ids;
};

// BaseStart and BaseEnd are a 0-based half-open stretch of the base: 2 and 5 give "entries 3-5",
// while an empty stretch at 2 gives "entries 2-3".
QString EntriesText(const SequenceMerge::TConflict &conflict)
{
    // Counted from 1; a stretch that lies between two entries (both sides
    // inserted there) names the entries on either side of it.
    if (conflict.BaseEnd > conflict.BaseStart)
        return QStringLiteral("entries %1-%2").arg(conflict.BaseStart + 1).arg(conflict.BaseEnd);
    return QStringLiteral("entries %1-%2").arg(conflict.BaseStart).arg(conflict.BaseStart + 1);
}

QStringList MergeStrings(const QStringList &base, const QStringList &ours, const QStringList &theirs,
                         const QString &where, std::vector<TMergeConflict> &conflicts)
{
    TInterner interner;
    const std::vector<std::int32_t> b = interner.Ids(base);
    const std::vector<std::int32_t> o = interner.Ids(ours);
    const std::vector<std::int32_t> t = interner.Ids(theirs);
    // Each merged element names a side and an index into that side's list; elements from theirs
    // are read from theirs, all others from ours.
    const SequenceMerge::TResult merged = SequenceMerge::Merge(b, o, t);
    for (const SequenceMerge::TConflict &conflict : merged.Conflicts)
        conflicts.push_back({where, EntriesText(conflict)});
    QStringList result;
    result.reserve(qsizetype(merged.Elements.size()));
    for (const SequenceMerge::TElement &element : merged.Elements)
        result.append(element.Side == SequenceMerge::TSide::Theirs ? theirs.at(element.Index)
                                                                   : ours.at(element.Index));
    return result;
}

// A contents entry as one element: level, title and link.
QStringList ContentsElements(const TQMContentsItems &contents)
{
    QStringList elements;
    elements.reserve(contents.Count());
    for (int i = 0; i < contents.Count(); ++i) {
        const TQMContentsItem &item = *contents.Items(i);
        // Fields are joined by NUL characters, so an entry counts as unchanged only when level,
        // title and link all match; level 2, "Intro", "intro.htm" becomes "2", NUL, "Intro", NUL,
        // "intro.htm".
        elements.append(QString::number(item.Level()) + QChar(0) + item.Title() + QChar(0) + item.Link());
    }
    return elements;
}

// Rebuilds the collection from scratch, splitting each element at its first two NULs: the level
// before the first, the title between them, the link after the second.
void StoreContents(TQMContentsItems &contents, const QStringList &elements)
{
    TUpdateScope<TCollection> bracket(contents);
    contents.Clear();
    for (const QString &element : elements) {
        const qsizetype first = element.indexOf(QChar(0));
        const qsizetype second = element.indexOf(QChar(0), first + 1);
        TQMContentsItem *item = contents.Add();
        item->SetLevel(element.left(first).toInt());
        item->SetTitle(element.mid(first + 1, second - first - 1));
        // Resolved against the topics as they are after the merge.
        item->SetLink(element.mid(second + 1));
    }
}

// ---------------------------------------------------------------- options

void MergeGadget(const void *base, void *ours, const void *theirs, const QMetaObject &meta,
                 const QString &prefix, std::vector<TMergeConflict> &conflicts)
{
    // Walks every property the meta-object reports, and skips those that are not readable or not
    // stored.
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (!property.isReadable() || !property.isStored())
            continue;
        const QVariant b = property.readOnGadget(base);
        const QVariant o = property.readOnGadget(ours);
        const QVariant t = property.readOnGadget(theirs);
        const QString name = prefix + QString::fromLatin1(property.name());
        // Pointer-to-gadget values are compared by the records they point to, with the property
        // name and a dot as the prefix of the nested names; when any of the three pointers is
        // null, the property is left alone.
        if (o.metaType().flags().testFlag(QMetaType::PointerToGadget)) {
            // Owned records (the help window position, the web export
            // options) merge field by field.
            const auto pointer = [](const QVariant &v) { return *static_cast<void *const *>(v.constData()); };
            if (pointer(b) && pointer(o) && pointer(t) && o.metaType().metaObject())
                MergeGadget(pointer(b), pointer(o), pointer(t), *o.metaType().metaObject(), name + u'.',
                            conflicts);
            continue;
        }
        // Both sides agree, or theirs is unchanged: ours is kept.
        if (o == t || b == t)
            continue;
        // Ours is unchanged, so theirs is written in; a property without a setter keeps ours
        // without a conflict.
        if (b == o) {
            if (property.isWritable())
                property.writeOnGadget(ours, t);
            continue;
        }
        // Both sides changed the option differently; ours is kept.
        conflicts.push_back({QStringLiteral("option ") + name, QStringLiteral("changed on both sides")});
    }
}

// ---------------------------------------------------------------- macros

QByteArray MacroFingerprint(const TQMTextMacro &macro)
{
    // A macro's JSON form is its fingerprint: two macros count as equal only when they serialize
    // to the same bytes.
    QByteArray out;
    QMJson::AppendObject(out, macro);
    return out;
}

void MergeMacros(const TMergeBase &base, TQuillmarkDoc &ours, const TQuillmarkDoc &theirs,
                 std::vector<TMergeConflict> &conflicts)
{
    // The base snapshot keeps only fingerprints, so its pairing is keyed by name and holds those.
    TPairing<const QByteArray, QString> basePairing;
    for (const TMergeBase::TMacro &macro : base.Macros)
        basePairing.Add(macro.Name, &macro.Fingerprint);
    const TQuillmarkDoc *docs[2] = {&ours, &theirs};
    TPairing<TQMTextMacro, QString> pairings[2];
    std::vector<std::pair<QString, int>> keys[2];
    for (int side = 0; side < 2; ++side) {
        const TQMTextMacros &macros = *docs[side]->TextMacros();
        QHash<QString, int> seen;
        for (int i = 0; i < macros.Count(); ++i) {
            TQMTextMacro *macro = macros.Items(i);
            pairings[side].Add(macro->Name(), macro);
            keys[side].push_back({macro->Name(), seen[macro->Name()]++});
        }
    }
    const auto same = [](const QByteArray *fingerprint, const TQMTextMacro *macro) {
        if (!fingerprint || !macro)
            return !fingerprint && !macro;
        return *fingerprint == MacroFingerprint(*macro);
    };
    const auto place = [](const QString &name) { return QStringLiteral("macro ") + name; };

    TQMTextMacros &macros = *ours.TextMacros();
    std::vector<int> removed;
    // This first pass covers every key ours holds, so o is never null; the second pass covers keys
    // found only in theirs.
    for (std::size_t i = 0; i < keys[0].size(); ++i) {
        const auto &[name, occurrence] = keys[0][i];
        const QByteArray *b = basePairing.Find(name, occurrence);
        TQMTextMacro *o = pairings[0].Find(name, occurrence);
        const TQMTextMacro *t = pairings[1].Find(name, occurrence);
        // Equal to theirs, or theirs unchanged since the base: ours is kept.
        if ((t && MacroFingerprint(*o) == MacroFingerprint(*t)) || same(b, t))
            continue;
        // Ours is unchanged, so theirs is copied in, or the macro goes if theirs deleted it; i is
        // a collection index, since keys[0] was built in collection order.
        if (same(b, o)) {
            if (t)
                o->Assign(t);
            else
                removed.push_back(int(i));
            continue;
        }
        if (!b)
            conflicts.push_back({place(name), QStringLiteral("added on both sides")});
        else if (!t)
            conflicts.push_back({place(name), QStringLiteral("deleted on one side, changed on the other")});
        else
            conflicts.push_back({place(name), QStringLiteral("changed on both sides")});
    }
    std::vector<const TQMTextMacro *> added;
    // Keys ours also holds were settled in the first pass.
    for (const auto &[name, occurrence] : keys[1]) {
        if (pairings[0].Find(name, occurrence))
            continue;
        const QByteArray *b = basePairing.Find(name, occurrence);
        const TQMTextMacro *t = pairings[1].Find(name, occurrence);
        // New in theirs alone, so it is added; unchanged in theirs, it was deleted by ours and
        // stays deleted.
        if (!b) {
            added.push_back(t);
        } else if (!same(b, t)) {
            // We deleted what they changed: the changed macro stays.
            conflicts.push_back({place(name), QStringLiteral("deleted on one side, changed on the other")});
            added.push_back(t);
        }
    }
    TUpdateScope<TCollection> bracket(macros);
    // The indexes were collected in ascending order, so deleting in reverse keeps the lower ones
    // valid.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        macros.Delete(*it);
    // Macros from theirs are appended at the end of ours.
    for (const TQMTextMacro *source : added)
        macros.Add()->Assign(source);
}

} // namespace

// Copies from the ancestor only what the merge compares, so the ancestor document need not outlive
// the snapshot.
TMergeBase::TMergeBase(const TQuillmarkDoc &base)
    : Contents(ContentsElements(*base.Contents()))
    , WindowDefinitions(base.WindowDefinitions()->ToQStringList())
    , ContentsLinks(base.ContentsLinks()->ToQStringList())
    , ContentsIndices(base.ContentsIndices()->ToQStringList())
    , Options(std::make_unique<TQMProjectOptions>())
{
    const TQMTopics &topics = *base.Topics();
    Topics.reserve(std::size_t(topics.Count()));
    for (int i = 0; i < topics.Count(); ++i) {
        const TQMTopic &source = *topics.Items(i);
        auto fields = std::make_unique<TQMTopic>();
        // Number, context string, then Assign, the same order used when the merge copies topics.
        fields->StoreTopicID(source.TopicID());
        fields->SetContextString(source.ContextString());
        fields->Assign(&source);
        // The text would keep the whole ancestor alive; its digest does.
        fields->Text()->Clear();
        Topics.push_back({std::move(fields), TextDigest(*source.Text())});
    }
    // The options are copied into a snapshot object of their own.
    Options->Assign(base.Options());
    const TQMTextMacros &macros = *base.TextMacros();
    for (int i = 0; i < macros.Count(); ++i)
        Macros.push_back({macros.Items(i)->Name(), MacroFingerprint(*macros.Items(i))});
}

TMergeBase::~TMergeBase() = default;
TMergeBase::TMergeBase(TMergeBase &&) noexcept = default;
TMergeBase &TMergeBase::operator=(TMergeBase &&) noexcept = default;

std::vector<TMergeConflict> MergeProjects(const TMergeBase &base, TQuillmarkDoc &ours,
                                          const TQuillmarkDoc &theirs)
{
    // Topics go first, then contents, the three string lists, options and macros; every step
    // appends to this one list.
    std::vector<TMergeConflict> conflicts;
    // The contents are read before any topic goes: an entry whose topic is
    // deleted rewrites its link.
    const QStringList oursContents = ContentsElements(*ours.Contents());
    const QStringList theirsContents = ContentsElements(*theirs.Contents());
    MergeTopics(base, ours, theirs, conflicts);

    // The contents are merged from the lists captured before the topic merge and then written back
    // over ours.
    const QStringList mergedContents =
        MergeStrings(base.Contents, oursContents, theirsContents, QStringLiteral("contents"), conflicts);
    StoreContents(*ours.Contents(), mergedContents);

    // The member-function pointer picks which list of each document is merged; ours is only
    // reassigned when the result differs from it.
    const auto mergeList = [&](const QStringList &baseList, TStringList *(TQuillmarkDoc::*list)() const,
                               const QString &where) {
        const QStringList oursList = (ours.*list)()->ToQStringList();
        const QStringList merged =
            MergeStrings(baseList, oursList, (theirs.*list)()->ToQStringList(), where, conflicts);
        if (merged != oursList)
            (ours.*list)()->AssignStrings(merged);
    };
    mergeList(base.WindowDefinitions, &TQuillmarkDoc::WindowDefinitions,
              QStringLiteral("window definitions"));
    mergeList(base.ContentsLinks, &TQuillmarkDoc::ContentsLinks, QStringLiteral("contents links"));
    mergeList(base.ContentsIndices, &TQuillmarkDoc::ContentsIndices, QStringLiteral("contents indices"));

    // The options are merged through their meta-object, starting with an empty prefix.
    MergeGadget(base.Options.get(), ours.Options(), theirs.Options(), TQMProjectOptions::staticMetaObject,
                QString(), conflicts);
    MergeMacros(base, ours, theirs, conflicts);
    return conflicts;
}

std::vector<TMergeConflict> MergeProjects(const TQuillmarkDoc &base, TQuillmarkDoc &ours,
                                          const TQuillmarkDoc &theirs)
{
    // The snapshot is built from the ancestor and lives only for this call.
    return MergeProjects(TMergeBase(base), ours, theirs);
}

const TEncoding *FileEncoding(const QString &fileName)
{
    // Returns null when the file cannot be opened or its first four bytes start with none of the
    // three preambles.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray head = file.read(4);
    // UTF-8 is tried first, then UTF-16 little endian, then big endian; a file shorter than four
    // bytes is checked with the bytes it has.
    for (const TEncoding *encoding : {TEncoding::Utf8(), TEncoding::Utf16LE(), TEncoding::Utf16BE()})
        if (encoding->StartsWithPreamble(head))
            return encoding;
    return nullptr;
}
