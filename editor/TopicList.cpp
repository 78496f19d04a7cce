/*
 * Computes the topic list's behaviour without a widget: the entry text, the two sort orders, the
 * insert position, the incremental search, and how the list's selection is pushed into the topics'
 * Selected flags. SortedTopicList builds the pointer vector the widget shows.
 * TopicListInsertPosition and SearchTopicList expect that vector to be sorted in the same mode.
 */
#include "editor/TopicList.h"

#include "quillmarkdoc/QuillmarkDoc.h"

#include <algorithm>

QString TopicListText(const TQMTopic &topic, bool withStatus)
{
    // %6.6d pads the number with zeros to six digits, so 42 gives "000042 " before the title;
    // longer numbers keep all their digits.
    QString text = QString::asprintf("%6.6d ", topic.TopicID()) + topic.Title();
    if (withStatus)
        text += QStringLiteral(" (%1)").arg(topic.Status());
    return text;
}

namespace {

QString TitleKey(const TQMTopic *topic)
{
    // The number after the title makes equal titles compare by the text of their numbers, so
    // "Intro (12)" comes before "Intro (3)".
    return QStringLiteral("%1 (%2)").arg(topic->Title()).arg(topic->TopicID());
}

} // namespace

bool TopicListLess(const TQMTopic *a, const TQMTopic *b, TTopicSortMode mode)
{
    if (mode == TTopicSortMode::ByID)
        return a->TopicID() < b->TopicID();
    return QString::compare(TitleKey(a), TitleKey(b), Qt::CaseInsensitive) < 0;
}

std::vector<TQMTopic *> SortedTopicList(const TQMTopics &topics, TTopicSortMode mode)
{
    std::vector<TQMTopic *> entries;
    entries.reserve(size_t(topics.Count()));
    for (int i = 0; i < topics.Count(); ++i)
        entries.push_back(topics.Items(i));
    // The collection is kept in number order already.
    if (mode == TTopicSortMode::ByTitle) {
        std::vector<std::pair<QString, TQMTopic *>> keyed;
        keyed.reserve(entries.size());
        for (TQMTopic *topic : entries)
            keyed.emplace_back(TitleKey(topic).toCaseFolded(), topic);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &x, const auto &y) { return x.first < y.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            entries[i] = keyed[i].second;
    } else {
        // Stable, so equal numbers keep their collection order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TQMTopic *x, const TQMTopic *y) { return x->TopicID() < y->TopicID(); });
    }
    return entries;
}

int TopicListInsertPosition(const std::vector<TQMTopic *> &entries, const TQMTopic *topic,
                            TTopicSortMode mode)
{
    if (mode == TTopicSortMode::ByTitle)
        return int(entries.size());
    // upper_bound places the topic after any entries with the same number; for example, numbers
    // [1, 5, 9] and 5 give 2.
    const auto place =
        std::upper_bound(entries.begin(), entries.end(), topic,
                         [](const TQMTopic *x, const TQMTopic *y) { return x->TopicID() < y->TopicID(); });
    return int(place - entries.begin());
}

int SearchTopicList(const std::vector<TQMTopic *> &entries, const QString &text, TTopicSortMode mode)
{
    if (mode == TTopicSortMode::ByID) {
        bool ok = false;
        // Only a whole number, optionally surrounded by spaces, is searched; "12a" or empty text
        // gives -1. For example, 250 in [100, 200, 300] finds index 2.
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            return -1;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->TopicID() >= number)
                return int(i);
        }
        return -1;
    }
    const QString wanted = text.toLower();
    for (size_t i = 0; i < entries.size(); ++i) {
        // Lower-cased titles are compared by code units, so "ca" finds the first title from "ca"
        // onwards, such as "Cake".
        if (entries[i]->Title().toLower().compare(wanted) >= 0)
            return int(i);
    }
    return -1;
}

int ApplyListSelection(TQuillmarkDoc &doc, const std::vector<TQMTopic *> &entries,
                       const std::vector<bool> &selected, int focused)
{
    if (focused < 0 || focused >= int(entries.size()))
        return -1;
    // Modified is read before the flags change and written back afterwards, so these flag changes
    // leave it as it was. selected must hold a flag for every entry.
    const bool modified = doc.Modified();
    // The focused entry is set first and becomes the target when it is selected; otherwise the
    // first selected entry in list order becomes the target.
    entries[size_t(focused)]->SetSelected(selected[size_t(focused)]);
    int target = selected[size_t(focused)] ? focused : -1;
    // Every flag that disagrees with its entry follows it, not only when the
    // counts differ: a shift-click can move a selection without changing its
    // size, and a flag left on a topic no longer selected would make Delete
    // delete it. Only the flags that differ are set, so a plain click still
    // changes one.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (selected[i] && target < 0)
            target = int(i);
        if (entries[i]->Selected() != selected[i])
            entries[i]->SetSelected(selected[i]);
    }
    doc.SetModified(modified);
    return target;
}
