#pragma once

// The topic commands' document work, without a widget: writing the edited
// text back into one or several topics, the undo snapshots, Insert and
// Delete. The window adds the list, the editor and the inspector around
// them.

#include <QString>

#include <vector>

class TAppMainModel;
class TQMTopic;
class TQuillmarkDoc;
class TRichTextBuffer;

// What the editor's text belongs to, fixed when a topic is shown: the text
// goes back to these topics whatever the list or the flags say by the time
// it is written, so an edit never lands in a topic it was not made in.
struct TTopicEditTargets
{
    std::vector<TQMTopic *> Topics;
    // Several topics: the editor holds the part from the keyword on (or,
    // with ProtectAll, text to append), not a whole topic.
    bool Multi = false;
    QString ProtectKeyword;
    bool ProtectAll = false;

    bool IsEmpty() const { return Topics.empty(); }
    void Forget(const TQMTopic *topic);
};

// Whether showing these topics puts the editor in the several-topics mode.
bool MultiTopicMode(int selectedCount, const QString &protectKeyword, bool protectAll);

// The part of a topic's text the editor shows in the several-topics mode:
// from the keyword's first occurrence on; empty without the keyword or with
// ProtectAll. The buffer holds the topic's text and is cut down in place.
void CutToProtectedPart(TRichTextBuffer &buffer, const QString &protectKeyword, bool protectAll);

// Writes the editor's whole text into the targets. One topic gets the text
// as it is. Several topics keep their text before the keyword and get the
// edited part from the keyword on; with ProtectAll, or in a topic that lacks
// the keyword, it is appended after their text. The ranges are copied in
// memory through the scratch buffer: the clipboard is not touched. The
// editor's selection is the same afterwards.
void WriteBackTopicText(const TTopicEditTargets &targets, TRichTextBuffer &editor, TRichTextBuffer &scratch);

// A snapshot of the document on the undo stack, when the document keeps
// undo steps; edits pending in the contents tree are written back first.
void PushTopicSnapshot(TAppMainModel &model);

// Pops the newest snapshot and assigns it to the document with the events
// detached, then runs the snapshot's companion. Pending edits are written
// first (their own snapshot is then the one undone). When the assignment
// fails the snapshot goes back on the stack and the error goes on to the
// caller. The views are rebuilt either way. Returns whether a snapshot was restored.
bool UndoTopicChange(TAppMainModel &model);

// The new topic's number: stepping from the current topic (or the last, or
// 0) until a number is free; the topic is added in number order and made
// current. Returns it.
TQMTopic *InsertTopic(TQuillmarkDoc &doc);

// The topic to show after the selected topics are deleted: the first
// unselected topic after the current one, else the nearest unselected one
// before it; -1 when none remains. Returned as the topic, as its index
// changes with the deletion.
TQMTopic *TopicAfterDelete(const TQuillmarkDoc &doc);

// Deletes the selected topics from the last index down; returns the number
// deleted. Raises what the collection raises.
int DeleteSelectedTopics(TQuillmarkDoc &doc);
