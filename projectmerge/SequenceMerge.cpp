/*
 * Finds, by a greedy shortest-edit search, which elements of one sequence match which of another,
 * and merges three sequences through two such matchings against a common base. MatchSequences
 * trims the shared head and tail, searches only the middle, then walks the recorded search back
 * from the end to mark matched pairs. Merge matches the base to each side, walks all three
 * sequences in step, and for each stretch of the base that a side changed picks a side or records
 * a conflict. The result names elements by side and index; the elements themselves are not copied.
 */
#include "projectmerge/SequenceMerge.h"

#include <algorithm>

namespace SequenceMerge {

std::vector<std::int32_t> MatchSequences(const std::vector<std::int32_t> &a,
                                         const std::vector<std::int32_t> &b, std::int32_t maxDifference)
{
    // Every element stays -1 unless the head, the tail or the walk back matches it.
    std::vector<std::int32_t> match(a.size(), -1);
    const auto sizeA = std::int32_t(a.size());
    const auto sizeB = std::int32_t(b.size());

    // Most versions share long heads and tails; only what lies between is
    // searched.
    std::int32_t head = 0;
    while (head < sizeA && head < sizeB && a[std::size_t(head)] == b[std::size_t(head)]) {
        match[std::size_t(head)] = head;
        ++head;
    }
    std::int32_t tail = 0;
    // The tail stops at what the head already took: with a = [1,2] and b = [1,2,2] the head takes
    // all of a and the tail nothing, so no element is matched twice.
    while (tail < sizeA - head && tail < sizeB - head &&
           a[std::size_t(sizeA - 1 - tail)] == b[std::size_t(sizeB - 1 - tail)]) {
        match[std::size_t(sizeA - 1 - tail)] = sizeB - 1 - tail;
        ++tail;
    }
    const std::int32_t n = sizeA - head - tail;
    const std::int32_t m = sizeB - head - tail;
    // With one middle part empty, the other is all inserted or all deleted, and there is nothing
    // to search.
    if (n == 0 || m == 0)
        return match;
    const auto at = [&](const std::vector<std::int32_t> &v, std::int32_t i) {
        return v[std::size_t(head + i)];
    };

    // The greedy forward search, keeping the reach of every step so the
    // path can be walked back. Step d keeps diagonals -d..d, so d steps cost
    // d squared entries: the bound keeps that small.
    const std::int32_t limit = std::min(n + m, std::max<std::int32_t>(maxDifference, 1));
    std::vector<std::int32_t> reach(std::size_t(2 * limit + 3), 0);
    // Putting diagonal 0 at limit + 1 keeps k - 1 and k + 1 inside the vector for every k in
    // -limit..limit.
    const std::int32_t centre = limit + 1;
    std::vector<std::int32_t> trace;
    std::vector<std::size_t> traceStart;
    std::int32_t found = -1;
    for (std::int32_t d = 0; d <= limit && found < 0; ++d) {
        for (std::int32_t k = -d; k <= d; k += 2) {
            std::int32_t x;
            // Step down from diagonal k + 1 (an element of b inserted) when that reaches further,
            // else right from k - 1 (an element of a deleted); the edge diagonals have only one
            // choice.
            if (k == -d ||
                (k != d && reach[std::size_t(centre + k - 1)] < reach[std::size_t(centre + k + 1)]))
                x = reach[std::size_t(centre + k + 1)];
            else
                x = reach[std::size_t(centre + k - 1)] + 1;
            std::int32_t y = x - k;
            while (x < n && y < m && at(a, x) == at(b, y)) {
                ++x;
                ++y;
            }
            reach[std::size_t(centre + k)] = x;
            // Worked: a = [1,2,3] and b = [1,4,3] leave n = m = 1 after head and tail; steps 0 and
            // 1 fail, step 2 reaches (1,1) on diagonal 0, and the match is [0, -1, 2].
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        traceStart.push_back(trace.size());
        // Step d is stored as its 2d + 1 diagonals, found again through traceStart[d].
        trace.insert(trace.end(), reach.begin() + (centre - d), reach.begin() + (centre + d + 1));
    }
    // No path within limit steps: only the head and tail stay matched.
    if (found < 0)
        return match;

    const auto reachAt = [&](std::int32_t d, std::int32_t k) {
        return trace[traceStart[std::size_t(d)] + std::size_t(k + d)];
    };
    std::int32_t x = n;
    std::int32_t y = m;
    for (std::int32_t d = found; d > 0; --d) {
        const std::int32_t k = x - y;
        // The same choice the forward search made at step d - 1 tells which diagonal the path came
        // from.
        const std::int32_t previousK =
            (k == -d || (k != d && reachAt(d - 1, k - 1) < reachAt(d - 1, k + 1))) ? k + 1 : k - 1;
        const std::int32_t previousX = reachAt(d - 1, previousK);
        const std::int32_t previousY = previousX - previousK;
        // The diagonal run after the edit is what matched; it stops at the point the edit led to.
        while (x > previousX && y > previousY) {
            --x;
            --y;
            match[std::size_t(head + x)] = head + y;
        }
        x = previousX;
        y = previousY;
    }
    // What is left is the run of step 0, from the start of the middle part.
    while (x > 0 && y > 0) {
        --x;
        --y;
        match[std::size_t(head + x)] = head + y;
    }
    return match;
}

TResult Merge(const std::vector<std::int32_t> &base, const std::vector<std::int32_t> &ours,
              const std::vector<std::int32_t> &theirs)
{
    // Each base element maps to its partner on each side, or to -1 where that side dropped or
    // replaced it.
    const std::vector<std::int32_t> toOurs = MatchSequences(base, ours);
    const std::vector<std::int32_t> toTheirs = MatchSequences(base, theirs);
    const auto sizeBase = std::int32_t(base.size());
    const auto sizeOurs = std::int32_t(ours.size());
    const auto sizeTheirs = std::int32_t(theirs.size());

    TResult result;
    result.Elements.reserve(std::max(ours.size(), theirs.size()));
    const auto emit = [&](TSide side, std::int32_t from, std::int32_t to) {
        for (std::int32_t i = from; i < to; ++i)
            result.Elements.push_back({side, i});
    };
    const auto sameStretch = [](const std::vector<std::int32_t> &x, std::int32_t xFrom, std::int32_t xTo,
                                const std::vector<std::int32_t> &y, std::int32_t yFrom, std::int32_t yTo) {
        return xTo - xFrom == yTo - yFrom &&
               std::equal(x.begin() + xFrom, x.begin() + xTo, y.begin() + yFrom);
    };

    std::int32_t i = 0;
    std::int32_t o = 0;
    std::int32_t t = 0;
    for (;;) {
        // Where all three agree, nothing is to decide.
        while (i < sizeBase && toOurs[std::size_t(i)] == o && toTheirs[std::size_t(i)] == t) {
            result.Elements.push_back({TSide::Ours, o});
            ++i;
            ++o;
            ++t;
        }
        // Otherwise at least one sequence still has elements that the three do not share.
        if (i == sizeBase && o == sizeOurs && t == sizeTheirs)
            break;
        // The next element of the base that both sides kept ends the stretch
        // that at least one of them changed.
        std::int32_t j = i;
        // j can equal i when both sides kept base[i] but inserted before it; the base stretch is
        // then empty and only the insertions are decided.
        while (j < sizeBase && (toOurs[std::size_t(j)] < 0 || toTheirs[std::size_t(j)] < 0))
            ++j;
        // Matches ascend, so oEnd >= o and tEnd >= t, and every pass moves forward.
        const std::int32_t oEnd = j < sizeBase ? toOurs[std::size_t(j)] : sizeOurs;
        const std::int32_t tEnd = j < sizeBase ? toTheirs[std::size_t(j)] : sizeTheirs;
        const bool oursKept = sameStretch(ours, o, oEnd, base, i, j);
        const bool theirsKept = sameStretch(theirs, t, tEnd, base, i, j);
        // Ours left the stretch as in the base, so theirs holds the only change, or none.
        if (oursKept) {
            emit(TSide::Theirs, t, tEnd);
        } else if (theirsKept || sameStretch(ours, o, oEnd, theirs, t, tEnd)) {
            emit(TSide::Ours, o, oEnd);
        } else {
            // Both sides inserting different elements at one place gives a conflict whose
            // BaseStart equals BaseEnd.
            result.Conflicts.push_back({i, j});
            emit(TSide::Ours, o, oEnd);
        }
        i = j;
        o = oEnd;
        t = tEnd;
    }
    return result;
}

} // namespace SequenceMerge
