#pragma once

// Operations on formatted ranges of topic text, over a rich-text buffer:
// moving a range with its formatting, merging the section after a marker
// word of one text into another, and sorting lines with their formatting.
// All offsets are plain-text offsets of the buffer, a paragraph break
// counting one character.

#include "quillmarkdoc/QMRtfWords.h" // StripRtfControlWords, which the document model needs too

#include <QString>

class TRichTextBuffer;
class TStringList;

// Replaces the target's selection by the source's selected range with all its
// character and paragraph formatting; the target's caret stands after it.
void CopyFormattedSelection(const TRichTextBuffer &source, TRichTextBuffer &target);

// Copies the part of the source text from its marker word on (or all of it
// without a marker) into the target text: without a target marker the part is
// appended, with one it replaces the target's own part from that marker on.
// Markers are found as whole words in any letter case; a part starts after
// its marker unless the include flag says to start at the marker. Both texts
// are RTF lines of a topic; the buffer is the scratch editor the work is done
// in, and its read-only state is the same afterwards. When a marker is not
// found the target stays as it was and the result is false.
bool MergeSectionText(TRichTextBuffer &buffer, TStringList &targetText, const TStringList &sourceText,
                      bool includeSourceMarker, bool includeTargetMarker, const QString &sourceMarker,
                      const QString &targetMarker);

// Orders count lines from line first by their plain text, case-sensitively in
// the user's locale; equal lines keep their order (ascending), and the
// descending order is the ascending one reversed. Every line keeps its
// character and paragraph formatting, and the number of lines stays. The
// scratch buffer, when one is given, is emptied and used for the work.
void SortLines(TRichTextBuffer &buffer, int first, int count, TRichTextBuffer *scratch, bool ascending);
