/*
 * Caches each topic's plain text, keyed by topic pointer and checked against the topic's current
 * RTF lines. Text reads through the single m_reader buffer. Prepare fills the cache in time slices
 * and prunes topics that are gone.
 */
#include "editor/TopicPlainTexts.h"

#include "quillmarkdoc/QMTopics.h"

#include <QElapsedTimer>
#include <QSet>

const QString &TTopicPlainTexts::Text(const TQMTopic &topic)
{
    QStringList rtf = topic.Text()->ToQStringList();
    TEntry &entry = m_entries[&topic];
    // A newly made entry has Read false, so the first lookup always reads, even when the RTF is
    // empty.
    if (!entry.Read || entry.Rtf != rtf) {
        m_reader.LoadLines(rtf);
        entry.Plain = m_reader.Text();
        entry.Rtf = std::move(rtf);
        entry.Read = true;
    }
    return entry.Plain;
}

int TTopicPlainTexts::Prepare(const TQMTopics &topics, int first, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    if (first <= 0) {
        QSet<const TQMTopic *> present;
        present.reserve(topics.Count());
        for (int i = 0; i < topics.Count(); ++i)
            present.insert(topics.Items(i));
        m_entries.removeIf([&present](const auto &entry) { return !present.contains(entry.key()); });
    }
    int index = std::max(first, 0);
    // The time check comes before each read, so a single topic can overrun the budget. With
    // milliseconds <= 0 nothing is read.
    while (index < topics.Count() && timer.elapsed() < milliseconds)
        Text(*topics.Items(index++));
    return index;
}
