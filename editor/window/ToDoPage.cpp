#include "editor/window/ToDoPage.h"

#include "todo/QMTToDo.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TToDoPage::TToDoPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsToDo"));
    auto *layout = new QVBoxLayout(this);
    m_lvToDos = new QTreeWidget(this);
    m_lvToDos->setObjectName(QStringLiteral("lvToDos"));
    m_lvToDos->setAccessibleName(QStringLiteral("To-dos"));
    m_lvToDos->setRootIsDecorated(false);
    m_lvToDos->setHeaderLabels({QStringLiteral("Status"), QStringLiteral("Priority"), QStringLiteral("Topic"),
                                QStringLiteral("Author"), QStringLiteral("Category"),
                                QStringLiteral("Text")});
    m_lvToDos->header()->setStretchLastSection(true);
    layout->addWidget(m_lvToDos);
}

void TToDoPage::RefreshToDos(const TXMLToDoListType &list)
{
    m_lvToDos->clear();
    for (const TXMLToDoType &toDo : list.Items()) {
        new QTreeWidgetItem(m_lvToDos, {toDo.Status(), toDo.Priority(), toDo.TopicText(), toDo.Author(),
                                        toDo.Category(), toDo.Text()});
    }
}
