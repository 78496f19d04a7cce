#pragma once

// The plain text of every topic, as the topic editor would show it, kept
// between searches. Reading a topic's RTF costs a fraction of a millisecond,
// which across a large project is seconds; each text is read once and read
// again only when its topic's RTF changed. Whether it changed is decided by
// comparing the RTF lines (shared strings compare at once), so no event has
// to keep the texts in step and a topic deleted and replaced by another at
// the same address is never answered with the old text.

#include "richtext/RichTextBuffer.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TQMTopic;
class TQMTopics;

class TTopicPlainTexts
{
public:
    // Paragraphs separated by CR, one character each: the offsets are those
    // of the editor holding the topic.
    const QString &Text(const TQMTopic &topic);
    // Reads topics whose text is not current, from the first index on,
    // until the time is spent; returns the index to go on from, the topic
    // count when every text is current. Lets idle time prepare the next
    // search. Starting at 0 first drops the texts of topics that are gone.
    int Prepare(const TQMTopics &topics, int first, int milliseconds);
    void Clear() { m_entries.clear(); }

private:
    struct TEntry
    {
        QStringList Rtf;
        QString Plain;
        bool Read = false;
    };

    QHash<const TQMTopic *, TEntry> m_entries;
    TRichTextBuffer m_reader;
};
