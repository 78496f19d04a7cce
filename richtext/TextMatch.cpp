/*
 * Matches a search text against a plain text under the match-case and whole-word options.
 * IsTextMatchAt tests a single offset. The forward and backward searches clamp their range, let
 * QStringView find case-matching candidates, and step past each candidate that fails the
 * whole-word test until one passes or the range is used up.
 */
#include "richtext/TextMatch.h"

#include <algorithm>

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

Qt::CaseSensitivity CaseOf(TFindOptions options)
{
    return options.testFlag(TFindOption::MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Only the characters just outside offset..offset+length are checked; either end of the text
// counts as a non-word side.
bool IsWholeWordAt(QStringView all, int offset, int length)
{
    const bool before = offset > 0 && IsWordChar(all.at(offset - 1));
    const qsizetype after = qsizetype(offset) + length;
    const bool behind = after < all.size() && IsWordChar(all.at(after));
    return !before && !behind;
}

} // namespace

bool IsTextMatchAt(QStringView all, QStringView text, int offset, TFindOptions options)
{
    if (text.isEmpty() || offset < 0 || offset + text.size() > all.size())
        return false;
    if (all.mid(offset, text.size()).compare(text, CaseOf(options)) != 0)
        return false;
    return !options.testFlag(TFindOption::WholeWord) || IsWholeWordAt(all, offset, int(text.size()));
}

int FindTextForward(QStringView all, QStringView text, int start, int end, TFindOptions options)
{
    start = std::clamp(start, 0, int(all.size()));
    // A negative end means the text's end; otherwise end is kept between start and the size, so it
    // never falls below start.
    end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
    if (text.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = CaseOf(options);
    int from = start;
    while (from <= end - text.size()) {
        const int at = int(all.indexOf(text, from, cs));
        if (at < 0 || at + text.size() > end)
            return -1;
        if (!options.testFlag(TFindOption::WholeWord) || IsWholeWordAt(all, at, int(text.size())))
            return at;
        // Resuming one past a rejected candidate tries overlapping ones, e.g. "aa" in "aaa" is
        // next tried from 1.
        from = at + 1;
    }
    return -1;
}

int FindTextBackward(QStringView all, QStringView text, int start, int end, TFindOptions options)
{
    start = std::clamp(start, 0, int(all.size()));
    end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
    if (text.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = CaseOf(options);
    // lastIndexOf takes the last offset a match may start at.
    int from = end - int(text.size());
    while (from >= start) {
        const int at = int(all.lastIndexOf(text, from, cs));
        // A return of -1 (no candidate) is also below start, so it ends the search.
        if (at < start)
            return -1;
        if (!options.testFlag(TFindOption::WholeWord) || IsWholeWordAt(all, at, int(text.size())))
            return at;
        // A from below start ends the loop without another call.
        from = at - 1;
    }
    return -1;
}
