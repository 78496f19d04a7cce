#pragma once

// Undo as whole-document snapshots: before an edit the editor pushes a
// snapshot of the document; undoing pops the newest and restores it. The
// stack is bounded: the oldest snapshots go first.

#include "quillmarkdoc/QuillmarkDocSnapshot.h"

#include <deque>
#include <functional>
#include <memory>

class TQuillmarkDocStack
{
public:
    static constexpr int DefaultMaxSize = 32;

    TQuillmarkDocStack() = default;
    TQuillmarkDocStack(const TQuillmarkDocStack &) = delete;
    TQuillmarkDocStack &operator=(const TQuillmarkDocStack &) = delete;
    ~TQuillmarkDocStack();

    int Count() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }

    // What an undo must put back beside the document, which the snapshot cannot
    // hold (the window's to-do list belongs to the window): an action that
    // travels with the snapshot and is run by whoever undoes it.
    using TUndoCompanion = std::function<void()>;

    // Takes the snapshot; beyond MaxSize the oldest entry is freed.
    void Push(std::unique_ptr<TQuillmarkDocSnapshot> snapshot, TUndoCompanion companion = {});
    // The newest snapshot, now the caller's; null when the stack is empty.
    std::unique_ptr<TQuillmarkDocSnapshot> Pop();
    // The same, handing over the snapshot's companion (empty when it has
    // none); an undo runs it after restoring the snapshot.
    std::unique_ptr<TQuillmarkDocSnapshot> Pop(TUndoCompanion &companion);
    // The newest snapshot without taking it; null when empty.
    const TQuillmarkDocSnapshot *Peek() const;
    void Clear();

    int MaxSize() const { return m_maxSize; }
    // Negative or unchanged values are ignored; otherwise the oldest entries
    // are freed until at most that many remain (0 empties the stack).
    void SetMaxSize(int value);

private:
    void Trim();

    struct Entry
    {
        std::unique_ptr<TQuillmarkDocSnapshot> snapshot;
        TUndoCompanion companion;
    };

    // Front: the oldest entry (the bottom of the stack).
    std::deque<Entry> m_entries;
    int m_maxSize = DefaultMaxSize;
};
