#pragma once

// The "T&opics" page: the topic list beside the topic's properties and its
// text. The list shows the topics of the document in number order; the
// search box, the property inspector and the rich-text editor join it here,
// and so do the enable rules of the topic commands.

#include <QWidget>

class QListWidget;
class TQuillmarkDoc;

class TTopicsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TTopicsPage(QWidget *parent = nullptr);

    QListWidget *lbTopics() const { return m_lbTopics; }

    // While the document changes in bulk the list holds nothing.
    void ClearView();
    // Refills the list from the document.
    void RefreshView(const TQuillmarkDoc &doc);
    // The editor is emptied when no topic is current.
    void ShowNoTopic();
    // The topic editor holds typed text the document has not got yet; the
    // list alone never does.
    bool TopicTextModified() const { return false; }
    void CommitTopicText() {}

private:
    QListWidget *m_lbTopics;
};
