#include "editor/window/ContentsPage.h"

#include "quillmarkdoc/QuillmarkDoc.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

TContentsPage::TContentsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsContents"));
    auto *layout = new QVBoxLayout(this);
    m_tvContents = new QTreeWidget(this);
    m_tvContents->setObjectName(QStringLiteral("tvContents"));
    m_tvContents->setAccessibleName(QStringLiteral("Table of contents"));
    m_tvContents->setHeaderHidden(true);
    layout->addWidget(m_tvContents);
}

void TContentsPage::ClearView()
{
    m_tvContents->clear();
}

void TContentsPage::RefreshView(const TQuillmarkDoc &doc)
{
    m_tvContents->setUpdatesEnabled(false);
    m_tvContents->clear();
    // The newest node of each level; an entry deeper than the one before it
    // hangs below that one, however many levels it skips.
    std::vector<QTreeWidgetItem *> parents;
    const TQMContentsItems &contents = *doc.Contents();
    for (int i = 0; i < contents.Count(); ++i) {
        const TQMContentsItem &entry = *contents.Items(i);
        const size_t level = size_t(std::max(1, entry.Level()));
        while (parents.size() >= level)
            parents.pop_back();
        QTreeWidgetItem *item =
            parents.empty() ? new QTreeWidgetItem(m_tvContents) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.Title());
        parents.push_back(item);
    }
    m_tvContents->expandToDepth(0);
    m_tvContents->setUpdatesEnabled(true);
}

void TContentsPage::SetWindowDefinitions(const QStringList &definitions)
{
    m_windowList = QStringList{QString()} + definitions;
}
