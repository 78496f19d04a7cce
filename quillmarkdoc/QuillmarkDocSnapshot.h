#pragma once

// An undo step of the document. It holds what a clone would, but keeps each
// topic as the topic's own shared fields and text lines: taking it costs a
// few pointers per topic, and a topic edited afterwards copies only itself.
// Everything else (options, contents, macros, lists) is small and copied
// into a document of its own that holds no topics.

#include "quillmarkdoc/QMContents.h"
#include "quillmarkdoc/QMTopics.h"

#include <QList>

#include <memory>

class TQuillmarkDoc;

class TQuillmarkDocSnapshot
{
public:
    TQuillmarkDocSnapshot(const TQuillmarkDocSnapshot &) = delete;
    TQuillmarkDocSnapshot &operator=(const TQuillmarkDocSnapshot &) = delete;
    ~TQuillmarkDocSnapshot();

    // The contents as they were, to tell whether a step changed them.
    const TQMContentsItems &Contents() const;

private:
    friend class TQuillmarkDoc;
    TQuillmarkDocSnapshot();

    std::unique_ptr<TQuillmarkDoc> m_allButTopics;
    QList<TQMTopicState> m_topics;
    int m_topicIndex = -1;
};
