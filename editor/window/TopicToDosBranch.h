#pragma once

// The current topic's to-dos as the "ToDos" branch of the topic inspector:
// after every whole reading of the objects, one entry per to-do whose
// "Topic" is the topic's number, in list order, each with its fields below
// it. An edit there goes into that to-do alone: a "Status" typed there is
// the to-do's status, never a new topic status of the project. Delete ToDo
// takes the to-do whose entry is chosen there.

#include "editor/window/ToDoEntries.h"

#include <functional>

class TPvInspector;
class TQMTopic;
class TXMLToDoListType;

class TTopicToDosBranch
{
public:
    // Takes the inspector's scan and pick-list events.
    explicit TTopicToDosBranch(TPvInspector &inspector);

    // Asked at every scan: the list and the topic to show; without either
    // there is no branch.
    std::function<TXMLToDoListType *()> ToDoList;
    std::function<const TQMTopic *()> Topic;

    bool Shows(const TPvItemProp *entry) const { return m_entries.Shows(entry); }
    // The to-do (0-based) of the inspector's current entry; -1 when the
    // current entry is not one of a to-do.
    int ChosenToDo() const;
    // Writes a value committed in the branch into its to-do; false, with
    // nothing written, for any other entry.
    bool Write(TPvItemProp *entry, const QString &value);

private:
    void AddBranch();

    TPvInspector &m_inspector;
    TToDoEntries m_entries;
};
