/*
 * Builds and keeps the wizard page's check list over a topic collection. Fill makes one entry per
 * topic, holding its number, its display name and a "number title" text, then sorts the entries by
 * number or case-insensitively by title. Every check change goes through SetChecked or a bulk
 * command, and each of these keeps m_checkedCount in step with the entries and sets the
 * selection-changed flag. The filters match patterns against each entry's Text through MatchText,
 * and IncrementalSearch walks the sorted entries to the first one at or past the typed key.
 */
#include "editor/WizardItemList.h"

#include "quillmarkdoc/QMTopics.h"
#include "textutil/DeclarationHelpers.h"

#include <algorithm>

namespace {

// Maps a placement to the mode MatchText takes; Contains, and any value outside the three named
// ones, gives mmContains.
int MatchModeOf(TTitlePlacement placement)
{
    switch (placement) {
    case TTitlePlacement::StartsWith:
        return mmStartsWith;
    case TTitlePlacement::EndsWith:
        return mmEndsWith;
    case TTitlePlacement::Contains:
        break;
    }
    return mmContains;
}

} // namespace

void TWizardItemList::Fill(const TQMTopics &topics, bool sortByNumber)
{
    m_sortByNumber = sortByNumber;
    m_entries.clear();
    m_entries.reserve(size_t(topics.Count()));
    for (int i = 0; i < topics.Count(); ++i) {
        TQMTopic *topic = topics.Items(i);
        const QString title = topic->GetDisplayName();
        // The text pads the number with zeros to at least six digits, then adds a blank and the
        // title: topic 42 titled "Intro" gives "000042 Intro".
        m_entries.push_back(
            {topic, topic->TopicID(), title,
             QStringLiteral("%1 %2").arg(topic->TopicID(), 6, 10, QLatin1Char('0')).arg(title), false});
    }
    // A stable sort keeps the collection's order among entries with equal numbers or with titles
    // that differ only in case.
    if (sortByNumber) {
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry &a, const Entry &b) { return a.Number < b.Number; });
    } else {
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
            return QString::compare(a.Title, b.Title, Qt::CaseInsensitive) < 0;
        });
    }
    // Every new entry starts unchecked, so the count starts again at zero.
    m_checkedCount = 0;
    m_selectionChanged = true;
}

void TWizardItemList::Clear()
{
    m_entries.clear();
    m_checkedCount = 0;
    m_selectionChanged = true;
}

int TWizardItemList::IndexOfTopic(const TQMTopic *topic) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].Topic == topic)
            return int(i);
    return -1;
}

void TWizardItemList::SetChecked(int index, bool checked)
{
    // There is no range check, so the index must lie in [0, Count()).
    Entry &entry = m_entries[size_t(index)];
    // The count stays exact also when an entry is checked twice.
    if (entry.Checked != checked)
        m_checkedCount += checked ? 1 : -1;
    entry.Checked = checked;
    m_selectionChanged = true;
}

QList<TQMTopic *> TWizardItemList::CheckedTopics() const
{
    QList<TQMTopic *> topics;
    topics.reserve(m_checkedCount);
    for (const Entry &entry : m_entries)
        if (entry.Checked)
            topics.append(entry.Topic);
    return topics;
}

void TWizardItemList::CheckAll()
{
    for (Entry &entry : m_entries)
        entry.Checked = true;
    // Every entry is now checked, so the count is simply the number of entries.
    m_checkedCount = Count();
    m_selectionChanged = true;
}

void TWizardItemList::CheckNone()
{
    for (Entry &entry : m_entries)
        entry.Checked = false;
    m_checkedCount = 0;
    m_selectionChanged = true;
}

bool TWizardItemList::MatchEntry(TTitlePlacement placement, const QString &text, bool ignoreEnds,
                                 const QString &pattern)
{
    // Contains looks at the whole entry whatever ignoreEnds says.
    const int trim = ignoreEnds && placement != TTitlePlacement::Contains ? 1 : 0;
    return MatchText(MatchModeOf(placement), text, pattern, trim);
}

void TWizardItemList::CheckMatching(TTitlePlacement placement, const QString &pattern, bool ignoreEnds,
                                    bool uncheck)
{
    CheckMatchingAny(placement, QStringList{pattern}, ignoreEnds, uncheck);
}

void TWizardItemList::CheckMatchingAny(TTitlePlacement placement, const QStringList &patterns,
                                       bool ignoreEnds, bool uncheck)
{
    // Entries that no pattern matches keep their state, so successive calls add up; SetChecked
    // keeps the count exact when an entry is hit again.
    for (int i = 0; i < Count(); ++i) {
        const QString &text = m_entries[size_t(i)].Text;
        if (std::any_of(patterns.begin(), patterns.end(), [&](const QString &pattern) {
                return MatchEntry(placement, text, ignoreEnds, pattern);
            }))
            SetChecked(i, !uncheck);
    }
    // The flag is set even when no entry matched.
    m_selectionChanged = true;
}

void TWizardItemList::SelectSeeAlso()
{
    // The list is unchecked first, so that afterwards only the entries whose text ends with "See
    // Also" are checked.
    CheckNone();
    CheckMatching(TTitlePlacement::EndsWith, QStringLiteral("See Also"), false, false);
}

int TWizardItemList::IncrementalSearch(const QString &typed) const
{
    if (m_sortByNumber) {
        bool ok = false;
        // In number order the trimmed text must parse as a whole number. Typing "12" gives the
        // first entry numbered 12 or more, because Fill sorted the entries ascending by number.
        // Empty text or "12a" gives -1.
        const qlonglong wanted = typed.trimmed().toLongLong(&ok);
        if (!ok)
            return -1;
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].Number >= wanted)
                return int(i);
        return -1;
    }
    // In title order both sides are lower-cased, so typing "ba" over the titles "Apple" and
    // "Banana" stops at "Banana".
    const QString wanted = typed.toLower();
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].Title.toLower().compare(wanted) >= 0)
            return int(i);
    return -1;
}
