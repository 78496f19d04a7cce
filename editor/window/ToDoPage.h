#pragma once

// The "To-Do &List" page: the project's to-dos, one row each, read from the
// window's to-do list. Editing them (the item list editor with its pick
// lists and grouping) joins it here, and it then sets ToDosModified.

#include <QWidget>

class QTreeWidget;
class TXMLToDoListType;

class TToDoPage : public QWidget
{
    Q_OBJECT

public:
    explicit TToDoPage(QWidget *parent = nullptr);

    QTreeWidget *lvToDos() const { return m_lvToDos; }

    // Rebuilds the rows from the list.
    void RefreshToDos(const TXMLToDoListType &list);

private:
    QTreeWidget *m_lvToDos;
};
