#pragma once

// The navigation history behind Back and Forward. Entries remember topic
// numbers, not positions in the collection, so that after a delete, an
// insert or a renumbering Back still leads to the topic that was visited
// (a number that no longer exists leads nowhere). ItemIndex is the current
// position, -1 when the history is empty.

#include <QString>

#include <vector>

class TQuillmarkDoc;

struct TTopicHistoryItem
{
    int TopicID = 0;
    // The caret in that topic's text when it was left.
    int SelStart = 0;
};

class TTopicHistory
{
public:
    int Count() const { return int(m_items.size()); }
    const TTopicHistoryItem &Items(int index) const { return m_items[size_t(index)]; }
    int ItemIndex() const { return m_itemIndex; }
    // Clamped to -1 .. Count-1.
    void SetItemIndex(int value);
    void Clear();
    // Removing the entry at ItemIndex moves ItemIndex back by one.
    void Delete(int index);

    // Appends (current, caret) and moves to it, unless the last entry is the
    // current one and already records that topic. currentTopicID < 0: none.
    void Add(int currentTopicID, int selStart);
    // Before a link is followed: what lies after ItemIndex is dropped, then
    // the current topic is added.
    void Push(int currentTopicID, int selStart);

    bool CanBack() const;
    bool CanForward() const { return m_itemIndex < Count() - 1; }

    // The steps of Back and Forward; each returns the entry to go to, or
    // null when the step is not possible. Forward drops the last entry when
    // it arrives there: that topic is the current one again.
    const TTopicHistoryItem *Back(int currentTopicID, int selStart);
    const TTopicHistoryItem *Forward(TTopicHistoryItem &target);
    // A drop-down choice of entry index.
    const TTopicHistoryItem *Choose(int index, int currentTopicID, int selStart);

    // The drop-down lists: entry indexes, nearest first.
    std::vector<int> BackList(int currentTopicID) const;
    std::vector<int> ForwardList() const;

    // The topic's display name (its title), or the number when the document
    // has no such topic.
    static QString DisplayName(const TQuillmarkDoc *doc, const TTopicHistoryItem &item);

private:
    std::vector<TTopicHistoryItem> m_items;
    int m_itemIndex = -1;
};
