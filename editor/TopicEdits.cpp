/*
 * Does the topic commands' document work without a widget: choosing the part shown in the
 * several-topics mode, writing edited text back, undo snapshots, and inserting and deleting
 * topics. TTopicEditTargets records which topics the editor's text belongs to. WriteBackTopicText
 * pairs those targets with the editor buffer and a scratch buffer. PushTopicSnapshot and
 * UndoTopicChange both go through the model's undo stack.
 */
#include "editor/TopicEdits.h"

#include "editor/AppMainModel.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/RichTextHelpers.h"

#include <algorithm>

void TTopicEditTargets::Forget(const TQMTopic *topic)
{
    // Every occurrence of the pointer is removed; a topic that is not in the list leaves the list
    // unchanged.
    Topics.erase(std::remove(Topics.begin(), Topics.end(), topic), Topics.end());
}

bool MultiTopicMode(int selectedCount, const QString &protectKeyword, bool protectAll)
{
    return selectedCount > 1 && (!protectKeyword.isEmpty() || protectAll);
}

namespace {

int KeywordPosition(const TRichTextBuffer &buffer, const QString &keyword)
{
    // An empty keyword never matches, so -1 sends callers down their no-keyword path instead of
    // searching for nothing.
    return keyword.isEmpty() ? -1 : buffer.Find(keyword, 0, -1, {});
}

} // namespace

void CutToProtectedPart(TRichTextBuffer &buffer, const QString &protectKeyword, bool protectAll)
{
    if (protectAll) {
        buffer.Clear();
        return;
    }
    const int position = KeywordPosition(buffer, protectKeyword);
    // Without the keyword the whole text is cut and the buffer ends empty. For example, a keyword
    // at 40 in a 100-character text removes 0..39 and keeps 60 characters.
    const int cut = position < 0 ? buffer.Length() : position;
    buffer.SetSelection(0, cut);
    buffer.SetSelText(QString());
    // The caret ends at the start, with no selection left over the kept part.
    buffer.SetSelection(0, 0);
}

void WriteBackTopicText(const TTopicEditTargets &targets, TRichTextBuffer &editor, TRichTextBuffer &scratch)
{
    if (targets.Topics.empty())
        return;
    // With one target, or outside the several-topics mode, the editor's RTF becomes each topic's
    // whole text; it is computed once and assigned to every target.
    if (!targets.Multi || targets.Topics.size() == 1) {
        const QStringList lines = editor.RtfLines();
        for (TQMTopic *topic : targets.Topics)
            topic->Text()->AssignStrings(lines);
        return;
    }
    const int selStart = editor.SelStart();
    const int selLength = editor.SelLength();
    // The whole editor text becomes the source range for CopyFormattedSelection. The earlier
    // selection is put back on both the error path and the normal path.
    editor.SelectAll();
    try {
        for (TQMTopic *topic : targets.Topics) {
            scratch.LoadLines(topic->Text()->ToQStringList());
            // ProtectAll forces -1, so the edited text is appended just as it is for a topic that
            // lacks the keyword.
            const int position = targets.ProtectAll ? -1 : KeywordPosition(scratch, targets.ProtectKeyword);
            const int end = scratch.Length();
            // A topic without the keyword keeps its text whole and gets the
            // edited part after it, so nothing of it is lost.
            if (position < 0)
                scratch.SetSelection(end, 0);
            else
                scratch.SetSelection(position, end - position);
            CopyFormattedSelection(editor, scratch);
            topic->Text()->AssignStrings(scratch.RtfLines());
        }
    } catch (...) {
        editor.SetSelection(selStart, selLength);
        throw;
    }
    editor.SetSelection(selStart, selLength);
}

void PushTopicSnapshot(TAppMainModel &model)
{
    // The tree's edits belong to the state the snapshot keeps.
    model.CommitContentsEdits();
    if (model.Doc()->UndoStackSize() > 0)
        model.UndoStack().Push(model.Doc()->Snapshot());
}

bool UndoTopicChange(TAppMainModel &model)
{
    model.CommitPendingEdits();
    TQuillmarkDocStack::TUndoCompanion companion;
    std::unique_ptr<TQuillmarkDocSnapshot> snapshot = model.UndoStack().Pop(companion);
    if (!snapshot)
        return false;
    bool restored = false;
    {
        // Document events stay detached for the restore, the companion and the view refresh; they
        // come back when this scope ends.
        TDocEventsDetached detached(model, true);
        try {
            model.Doc()->Restore(*snapshot);
            // The snapshot's own flag says nothing about the file: after a
            // save it would call the undone project saved, and a close would
            // drop the undo without asking.
            model.Doc()->SetModified(true);
            restored = true;
        } catch (...) {
            // Whatever failed, the step stays undoable.
            model.UndoStack().Push(std::move(snapshot), std::move(companion));
            model.RefreshViews();
            throw;
        }
        // The companion runs only after a successful restore. On failure it goes back on the stack
        // together with the snapshot.
        if (companion)
            companion();
        model.RefreshViews();
    }
    return restored;
}

TQMTopic *InsertTopic(TQuillmarkDoc &doc)
{
    const int number = doc.NextFreeTopicID(doc.TopicIndex(), -1);
    TQMTopic *topic = doc.Topics()->Add();
    topic->SetTopicID(number);
    return topic;
}

TQMTopic *TopicAfterDelete(const TQuillmarkDoc &doc)
{
    const TQMTopics &topics = *doc.Topics();
    const int current = doc.TopicIndex();
    // The search runs forward from the current index first, then backward. The min keeps the
    // backward scan inside the collection; for example, a current index of 5 with 3 topics starts
    // the backward scan at 2.
    for (int i = current + 1; i < topics.Count(); ++i) {
        if (!topics.Items(i)->Selected())
            return topics.Items(i);
    }
    for (int i = std::min(current, topics.Count()) - 1; i >= 0; --i) {
        if (!topics.Items(i)->Selected())
            return topics.Items(i);
    }
    return nullptr;
}

int DeleteSelectedTopics(TQuillmarkDoc &doc)
{
    TQMTopics &topics = *doc.Topics();
    int deleted = 0;
    // Deleting from the last index down keeps the indexes still to be visited valid as items are
    // removed.
    for (int i = topics.Count() - 1; i >= 0; --i) {
        if (topics.Items(i)->Selected()) {
            topics.Delete(i);
            ++deleted;
        }
    }
    return deleted;
}
