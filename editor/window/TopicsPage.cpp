#include "editor/window/TopicsPage.h"

#include "quillmarkdoc/QuillmarkDoc.h"

#include <QListWidget>
#include <QVBoxLayout>

TTopicsPage::TTopicsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsTopics"));
    auto *layout = new QVBoxLayout(this);
    m_lbTopics = new QListWidget(this);
    m_lbTopics->setObjectName(QStringLiteral("lbTopics"));
    m_lbTopics->setAccessibleName(QStringLiteral("Topics"));
    m_lbTopics->setUniformItemSizes(true);
    layout->addWidget(m_lbTopics);
}

void TTopicsPage::ClearView()
{
    m_lbTopics->clear();
}

void TTopicsPage::RefreshView(const TQuillmarkDoc &doc)
{
    const TQMTopics &topics = *doc.Topics();
    QStringList entries;
    entries.reserve(topics.Count());
    for (int i = 0; i < topics.Count(); ++i) {
        const TQMTopic &topic = *topics.Items(i);
        entries << QStringLiteral("%1 %2").arg(topic.TopicID()).arg(topic.Title());
    }
    m_lbTopics->setUpdatesEnabled(false);
    m_lbTopics->clear();
    m_lbTopics->addItems(entries);
    m_lbTopics->setUpdatesEnabled(true);
}

void TTopicsPage::ShowNoTopic()
{
    m_lbTopics->setCurrentRow(-1);
}
