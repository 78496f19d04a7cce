#pragma once

// To-dos shown as entries of an item list: the to-do page's editor and the
// topic inspector's "ToDos" branch. A to-do's entry carries its position
// in the list counted from 1 as Tag and shows its text; below it one
// sub-entry (Tag -1) per attribute and child element, however deep. Each
// entry remembers the XML node it shows, so an edit reaches exactly the
// node the user chose and a delete exactly the to-do the entry belongs to.

#include <QDomNode>
#include <QHash>
#include <QString>
#include <QStringList>

class TPvItemList;
class TPvItemProp;
class TXMLToDoListType;

class TToDoEntries
{
public:
    explicit TToDoEntries(TPvItemList &list);

    // The values a "Status" or "Priority" entry offers; nothing for others.
    static QStringList PickList(const QString &name);
    // The same for the entry at that path of the list (the grid asks by
    // path), when it is one of these entries; nothing otherwise.
    QStringList PickListAt(const QString &path) const;

    // Adds the entry of the to-do at index (0-based) under parent, or at the
    // top level without one.
    TPvItemProp *AddToDo(const TXMLToDoListType &todos, int index, TPvItemProp *parent = nullptr);
    // The entries are about to go with the list's.
    void Forget() { m_nodes.clear(); }

    bool Shows(const TPvItemProp *entry) const { return m_nodes.contains(entry); }
    // The to-do (0-based) the entry or sub-entry belongs to; -1 for an
    // entry that shows none, such as a heading.
    int ToDoIndexOf(const TPvItemProp *entry) const;
    // Writes a committed value into the node the entry shows, and keeps a
    // to-do's entry and its "Text" sub-entry showing the same text. False,
    // with nothing written, for an entry that shows no to-do.
    bool Write(TXMLToDoListType &todos, TPvItemProp *entry, const QString &value);

private:
    void Fill(TPvItemProp *entry, const QDomNode &node, int tag);

    TPvItemList &m_list;
    QHash<const TPvItemProp *, QDomNode> m_nodes;
};
