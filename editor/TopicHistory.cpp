/*
 * Holds the Back and Forward history as a vector of (topic number, caret) entries plus a current
 * position. When Back or a drop-down choice leaves from the last entry, Add first records the
 * topic being left, so Forward can return to it; Forward removes that entry again on arrival. Push
 * cuts off the forward entries before a link is followed.
 */
#include "editor/TopicHistory.h"

#include "quillmarkdoc/QuillmarkDoc.h"

#include <algorithm>

void TTopicHistory::SetItemIndex(int value)
{
    m_itemIndex = std::clamp(value, -1, Count() - 1);
}

void TTopicHistory::Clear()
{
    m_items.clear();
    m_itemIndex = -1;
}

void TTopicHistory::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
    // Removing an entry at or before the position moves the position back by one. The clamp then
    // keeps it in -1 .. Count-1; for example, deleting the only entry at index 0 gives -1.
    if (index <= m_itemIndex)
        --m_itemIndex;
    SetItemIndex(m_itemIndex);
}

void TTopicHistory::Add(int currentTopicID, int selStart)
{
    if (currentTopicID < 0)
        return;
    // Duplicate guard: for example, entries [7, 9] at index 1 with current topic 9 add nothing.
    if (m_itemIndex == Count() - 1 && m_itemIndex >= 0 && m_items.back().TopicID == currentTopicID)
        return;
    m_items.push_back({currentTopicID, selStart});
    m_itemIndex = Count() - 1;
}

void TTopicHistory::Push(int currentTopicID, int selStart)
{
    // m_itemIndex + 1 entries are kept, so at -1 the history empties before the add.
    m_items.resize(size_t(m_itemIndex + 1));
    Add(currentTopicID, selStart);
}

bool TTopicHistory::CanBack() const
{
    // A single entry at index 0 counts, because Back may first add the current topic and then step
    // back to that entry.
    return m_itemIndex > 0 || (m_itemIndex == 0 && Count() == 1);
}

const TTopicHistoryItem *TTopicHistory::Back(int currentTopicID, int selStart)
{
    if (!CanBack())
        return nullptr;
    if (m_itemIndex == Count() - 1)
        Add(currentTopicID, selStart);
    // The only entry may be the current topic itself (it was reached from
    // the list after being recorded): there is nothing before it.
    if (m_itemIndex <= 0)
        return nullptr;
    --m_itemIndex;
    return &m_items[size_t(m_itemIndex)];
}

const TTopicHistoryItem *TTopicHistory::Forward(TTopicHistoryItem &target)
{
    if (!CanForward())
        return nullptr;
    ++m_itemIndex;
    target = m_items[size_t(m_itemIndex)];
    if (m_itemIndex == Count() - 1)
        Delete(m_itemIndex);
    return &target;
}

const TTopicHistoryItem *TTopicHistory::Choose(int index, int currentTopicID, int selStart)
{
    if (index < 0 || index >= Count())
        return nullptr;
    if (m_itemIndex == Count() - 1)
        Add(currentTopicID, selStart);
    m_itemIndex = index;
    return &m_items[size_t(index)];
}

std::vector<int> TTopicHistory::BackList(int currentTopicID) const
{
    std::vector<int> list;
    int from = m_itemIndex;
    // The current entry is left out when it is the topic being shown, so the list begins with the
    // entry Back would reach.
    if (from >= 0 && m_items[size_t(from)].TopicID == currentTopicID)
        --from;
    for (int i = from; i >= 0; --i)
        list.push_back(i);
    return list;
}

std::vector<int> TTopicHistory::ForwardList() const
{
    std::vector<int> list;
    for (int i = m_itemIndex + 1; i < Count(); ++i)
        list.push_back(i);
    return list;
}

QString TTopicHistory::DisplayName(const TQuillmarkDoc *doc, const TTopicHistoryItem &item)
{
    if (doc) {
        if (const TQMTopic *topic = doc->Topics()->FindTopic(item.TopicID))
            return topic->GetDisplayName();
    }
    return QString::number(item.TopicID);
}
