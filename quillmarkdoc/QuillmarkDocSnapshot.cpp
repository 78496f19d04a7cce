/*
 * Takes and restores undo steps. Snapshot copies everything except the topics into a document that
 * holds no topics, through AssignAllButTopics, and keeps the topics as their shared states plus
 * the current topic index. Restore puts the topic states back first and then assigns the rest from
 * that stored document.
 */
#include "quillmarkdoc/QuillmarkDocSnapshot.h"

#include "quillmarkdoc/QuillmarkDoc.h"

TQuillmarkDocSnapshot::TQuillmarkDocSnapshot() = default;
TQuillmarkDocSnapshot::~TQuillmarkDocSnapshot() = default;

const TQMContentsItems &TQuillmarkDocSnapshot::Contents() const
{
    return *m_allButTopics->Contents();
}

std::unique_ptr<TQuillmarkDocSnapshot> TQuillmarkDoc::Snapshot() const
{
    std::unique_ptr<TQuillmarkDocSnapshot> snapshot(new TQuillmarkDocSnapshot);
    snapshot->m_allButTopics = std::make_unique<TQuillmarkDoc>(m_owner);
    snapshot->m_allButTopics->AssignAllButTopics(*this);
    snapshot->m_topics = m_topics->States();
    snapshot->m_topicIndex = m_topicIndex;
    return snapshot;
}

void TQuillmarkDoc::Restore(const TQuillmarkDocSnapshot &snapshot)
{
    m_topics->RestoreStates(snapshot.m_topics);
    // A stored index that no longer fits the restored topics falls back to -1, meaning no current
    // topic; for example, 5 with only 3 topics.
    m_topicIndex = snapshot.m_topicIndex >= -1 && snapshot.m_topicIndex < m_topics->Count() ? snapshot.m_topicIndex
                                                                                            : -1;
    // After the topics, so every contents link resolves against them.
    AssignAllButTopics(*snapshot.m_allButTopics);
}
