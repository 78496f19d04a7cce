/*
 * Finds and replaces text across a document's topics, starting in the editor's topic and moving on
 * through the others in collection order. The editor's text and selection arrive as a
 * TEditorState. Other topics are searched in their cached plain text, so only topics that match
 * are loaded into the scratch buffer and rewritten. FindNextMatch searches towards one end,
 * FindWrappedMatch covers the rest up to and including the editor's topic, and ReplaceAllInTopics
 * replaces from the selection onwards.
 */
#include "editor/TopicSearch.h"

#include "editor/TopicPlainTexts.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/TextMatch.h"

namespace {

// The whole of one topic's text: its first match, or its last upwards.
int FindInWholeText(const QString &text, const TSearchRequest &request)
{
    return request.Up ? FindTextBackward(text, request.Text, 0, -1, request.Options)
                      : FindTextForward(text, request.Text, 0, -1, request.Options);
}

// Topics from first in the request's direction, stopping before stop.
TSearchMatch FindInTopics(const TQuillmarkDoc &doc, TTopicPlainTexts &texts, int first, int stop,
                          const TSearchRequest &request)
{
    const TQMTopics &topics = *doc.Topics();
    const int step = request.Up ? -1 : 1;
    // The loop stops at stop or at either end of the collection, whichever comes first; for
    // example, first 4 and stop -1 going up visits 4, 3, 2, 1, 0.
    for (int k = first; k != stop && k >= 0 && k < topics.Count(); k += step) {
        const int position = FindInWholeText(texts.Text(*topics.Items(k)), request);
        // The third field is false here and true for matches found in the editor's own text.
        if (position >= 0)
            return {k, position, false};
    }
    return {};
}

// The origin of a downward search in the editor: a selection that is a
// match was found already, so the search starts behind its first character.
int DownwardOrigin(const TEditorState &editor, const TSearchRequest &request)
{
    // For example, with "abc" selected at 10 as a match, the search starts at 11 and finds the
    // next match rather than the same one.
    return editor.SelStart + (SelectionMatches(editor, request) ? 1 : 0);
}

// Replaces from origin on (upwards: before origin, -1 the end) in the
// buffer; each search goes on behind (before) the text just inserted.
void ReplaceInBuffer(TRichTextBuffer &buffer, int origin, const TSearchRequest &request,
                     const QString &replacement, int topicIndex, TReplaceAllResult &result)
{
    for (;;) {
        const QString text = buffer.Text();
        const int at = request.Up ? FindTextBackward(text, request.Text, 0, origin, request.Options)
                                  : FindTextForward(text, request.Text, origin, -1, request.Options);
        if (at < 0)
            return;
        // The selection spans the search text's length, so each match is taken to be exactly as
        // long as the search text.
        buffer.SetSelection(at, int(request.Text.size()));
        buffer.SetSelText(replacement);
        // After SetSelText the selection start marks the end of the inserted text. The next
        // downward search starts there, so replacement text that contains the search text is not
        // matched again.
        const int end = buffer.SelStart();
        ++result.Count;
        result.LastTopicIndex = topicIndex;
        result.LastPosition = at;
        result.LastLength = end - at;
        // Upwards, the next search ends before the match's start; for example, a match at 30 makes
        // 30 the new origin.
        origin = request.Up ? at : end;
    }
}

} // namespace

bool SelectionMatches(const TEditorState &editor, const TSearchRequest &request)
{
    return editor.SelLength == request.Text.size() &&
           IsTextMatchAt(editor.Text, request.Text, editor.SelStart, request.Options);
}

int FindInEditorText(const TEditorState &editor, const TSearchRequest &request)
{
    // Upwards, only the text before the selection start is searched, so a selected match is passed
    // over.
    if (request.Up)
        return FindTextBackward(editor.Text, request.Text, 0, editor.SelStart, request.Options);
    return FindTextForward(editor.Text, request.Text, DownwardOrigin(editor, request), -1, request.Options);
}

TSearchMatch FindNextMatch(const TQuillmarkDoc &doc, TTopicPlainTexts &texts, const TEditorState &editor,
                           const TSearchRequest &request, bool local)
{
    if (request.Text.isEmpty())
        return {};
    if (editor.TopicIndex >= 0) {
        const int position = FindInEditorText(editor, request);
        if (position >= 0)
            return {editor.TopicIndex, position, true};
    }
    if (local)
        return {};
    const int count = doc.Topics()->Count();
    // The other topics start next to the editor's topic; with no topic in the editor, they start
    // at the far end for the search direction.
    const int first =
        editor.TopicIndex >= 0 ? editor.TopicIndex + (request.Up ? -1 : 1) : (request.Up ? count - 1 : 0);
    return FindInTopics(doc, texts, first, request.Up ? -1 : count, request);
}

TSearchMatch FindWrappedMatch(const TQuillmarkDoc &doc, TTopicPlainTexts &texts, const TEditorState &editor,
                              const TSearchRequest &request, bool local)
{
    // A topic must be in the editor, because the wrap ends there.
    if (request.Text.isEmpty() || editor.TopicIndex < 0)
        return {};
    if (!local) {
        const int first = request.Up ? doc.Topics()->Count() - 1 : 0;
        // The search wraps from the far end up to, but not including, the editor's topic.
        const TSearchMatch match = FindInTopics(doc, texts, first, editor.TopicIndex, request);
        if (match.Found())
            return match;
    }
    // The editor's whole text is searched last, so a match before the selection (after it, when
    // searching upwards) is still found.
    const int position = FindInWholeText(editor.Text, request);
    return position >= 0 ? TSearchMatch{editor.TopicIndex, position, true} : TSearchMatch{};
}

TReplaceAllResult ReplaceAllInTopics(TQuillmarkDoc &doc, TTopicPlainTexts &texts, TRichTextBuffer &scratch,
                                     const TEditorState &editor, const TSearchRequest &request,
                                     const QString &replacement, bool local,
                                     const std::function<void()> &beforeFirstChange)
{
    TReplaceAllResult result;
    if (request.Text.isEmpty())
        return result;
    TQMTopics &topics = *doc.Topics();
    bool changing = false;
    // Each topic with a match is read into the scratch buffer, replaced in
    // there and written back as RTF; the others are only looked at.
    const auto replaceIn = [&](int index, int origin) {
        TQMTopic *topic = topics.Items(index);
        const QString &plain = texts.Text(*topic);
        // The cached plain text is checked first, so a topic without a match is neither loaded nor
        // rewritten.
        const bool any = request.Up ? FindTextBackward(plain, request.Text, 0, origin, request.Options) >= 0
                                    : FindTextForward(plain, request.Text, origin, -1, request.Options) >= 0;
        if (!any)
            return;
        scratch.LoadLines(topic->Text()->ToQStringList());
        const int before = result.Count;
        ReplaceInBuffer(scratch, origin, request, replacement, index, result);
        // A topic whose loaded text yields no replacement is left untouched.
        if (result.Count == before)
            return;
        // beforeFirstChange runs at most once, and only when some topic is actually about to be
        // rewritten.
        if (!changing && beforeFirstChange)
            beforeFirstChange();
        changing = true;
        topic->Text()->AssignStrings(scratch.RtfLines());
    };

    const int count = topics.Count();
    int next;
    if (editor.TopicIndex >= 0 && editor.TopicIndex < count) {
        // The selection itself is the first replacement when it is a match.
        const int origin =
            request.Up
                ? (SelectionMatches(editor, request) ? editor.SelStart + editor.SelLength : editor.SelStart)
                : editor.SelStart;
        // For example, a matching selection at 10..13 gives origin 13 upwards and 10 downwards.
        replaceIn(editor.TopicIndex, origin);
        if (local)
            return result;
        next = editor.TopicIndex + (request.Up ? -1 : 1);
    } else {
        if (local)
            return result;
        next = request.Up ? count - 1 : 0;
    }
    // The other topics are searched whole, from 0 downwards or up to the end with -1; the search
    // does not wrap past either end.
    for (int k = next; k >= 0 && k < count; k += request.Up ? -1 : 1)
        replaceIn(k, request.Up ? -1 : 0);
    return result;
}
