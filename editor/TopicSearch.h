#pragma once

// Find and replace across the topics of a document, without a widget. The
// editor's side comes in as its text and selection; the other topics are
// searched in their plain texts (TTopicPlainTexts), never by loading them
// into the visible editor. A search goes from the editor's selection to
// the end (or the start, upwards) of the current topic, then through the
// topics after it (before it) in collection order; the wrapped search, which
// the window offers once, covers what the first one left out, so the two
// together look at every topic exactly once and a search never loops.

#include "richtext/RichTextBuffer.h"

#include <QString>

#include <functional>

class TQuillmarkDoc;
class TTopicPlainTexts;

struct TSearchRequest
{
    QString Text;
    TFindOptions Options;
    // Towards the start: the nearest match before the selection, the last
    // match of each earlier topic.
    bool Up = false;
};

// What the topic editor shows: the current topic's text (-1: none) and the
// selection in it.
struct TEditorState
{
    int TopicIndex = -1;
    QString Text;
    int SelStart = 0;
    int SelLength = 0;
};

struct TSearchMatch
{
    int TopicIndex = -1;
    int Position = -1;
    // In the text the editor shows, so no other topic needs showing.
    bool InEditor = false;

    bool Found() const { return Position >= 0; }
};

// The next match in the editor's text: downwards the first at or after the
// selection start other than the selection itself, upwards the last that
// ends before the selection. -1 when none.
int FindInEditorText(const TEditorState &editor, const TSearchRequest &request);

// The selection is a match itself (honouring match case and whole word),
// so Replace replaces it.
bool SelectionMatches(const TEditorState &editor, const TSearchRequest &request);

// From the editor's selection on; local keeps to the current topic.
TSearchMatch FindNextMatch(const TQuillmarkDoc &doc, TTopicPlainTexts &texts, const TEditorState &editor,
                           const TSearchRequest &request, bool local);

// What FindNextMatch left out, once the user agreed to go on from the
// beginning (end): the topics before (after) the current one, then the
// editor's whole text. Nothing when there is no current topic, as the first
// search then covered every topic.
TSearchMatch FindWrappedMatch(const TQuillmarkDoc &doc, TTopicPlainTexts &texts, const TEditorState &editor,
                              const TSearchRequest &request, bool local);

struct TReplaceAllResult
{
    int Count = 0;
    // The last replacement made, for the window to show.
    int LastTopicIndex = -1;
    int LastPosition = -1;
    int LastLength = 0;
};

// Replaces every match from the editor's selection on (a selection that is
// a match included) to the end (start) of the current topic and, unless
// local, of every topic after (before) it. It works on the topics, so the
// editor's text must have been written back. Replacements are never searched
// again, so a replacement that contains the search text ends like any other.
// Only topics with a match are rewritten. beforeFirstChange runs once, just
// before the first topic changes (an undo snapshot, detaching the views);
// with nothing to replace it never runs.
TReplaceAllResult ReplaceAllInTopics(TQuillmarkDoc &doc, TTopicPlainTexts &texts, TRichTextBuffer &scratch,
                                     const TEditorState &editor, const TSearchRequest &request,
                                     const QString &replacement, bool local,
                                     const std::function<void()> &beforeFirstChange);
