#pragma once

// What the topic list shows and how it behaves, without a widget: the text
// of an entry, the two orders, the incremental search, and how the list's
// selection reaches the topics' Selected flags. The list widget holds topic
// pointers in the order these functions give.

#include <QString>

#include <vector>

class TQMTopic;
class TQMTopics;
class TQuillmarkDoc;

enum class TTopicSortMode { ByID = 0, ByTitle = 1 };

// "%6.6d %s (%s)": the number with at least six digits, the title and, when
// asked, the status in brackets.
QString TopicListText(const TQMTopic &topic, bool withStatus);

// Whether a comes before b in the list. By number the numbers themselves
// decide, so a seven-digit number follows every six-digit one (the entry
// texts alone would put "1000000" before "200000"). By title the
// collection's "title (number)" lines decide, ignoring case.
bool TopicListLess(const TQMTopic *a, const TQMTopic *b, TTopicSortMode mode);

// Every topic of the collection in list order, sorted once.
std::vector<TQMTopic *> SortedTopicList(const TQMTopics &topics, TTopicSortMode mode);

// Where a topic goes into a list that is in that order: by number in its
// sorted place, by title at the end (the list then stays as it was sorted).
int TopicListInsertPosition(const std::vector<TQMTopic *> &entries, const TQMTopic *topic,
                            TTopicSortMode mode);

// The entry the search text finds, or -1. By number the text is a whole
// number N and the first entry with a number of at least N is found; by
// title the first entry whose lower-cased title is not less than the
// lower-cased text, comparing character codes. Entries are in list order.
int SearchTopicList(const std::vector<TQMTopic *> &entries, const QString &text, TTopicSortMode mode);

// The list's selection handed to the topics: every topic's flag follows its
// entry's selection state (only the flags that differ are set). The document's Modified flag stays as
// it was: selecting is no edit. Returns the entry to make current: the
// focused one when selected, else the first selected one, else -1.
int ApplyListSelection(TQuillmarkDoc &doc, const std::vector<TQMTopic *> &entries,
                       const std::vector<bool> &selected, int focused);
