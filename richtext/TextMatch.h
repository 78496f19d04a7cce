#pragma once

// Finding a text in a plain text with the find options every search of the
// program offers (whole word, match case). The rich-text buffer searches its
// own text with it, and the topic search the topics' plain texts, so both
// agree on what a match is.

#include "richtext/RichTextBuffer.h"

#include <QStringView>

// Whether the text occurs at the offset under the options. A whole word has
// no letter, digit or underscore on either side.
bool IsTextMatchAt(QStringView all, QStringView text, int offset, TFindOptions options);

// The offset of the first match that lies wholly within start..end (end -1:
// the end of the text), or -1.
int FindTextForward(QStringView all, QStringView text, int start, int end, TFindOptions options);

// The offset of the last match that lies wholly within start..end (end -1:
// the end of the text), or -1: the nearest match before the end.
int FindTextBackward(QStringView all, QStringView text, int start, int end, TFindOptions options);
