#pragma once

// What the command-line front ends of the help compiler share: the progress
// line while pages are written.

#include <functional>

// A progress callback that keeps one line up to date on standard error when
// that is a terminal, and does nothing otherwise (a log should not fill with
// carriage returns). Call the returned finish function when the pages are
// written, to clear the line.
struct TProgressLine
{
    std::function<void(int done, int total)> update;
    std::function<void()> finish;
};
TProgressLine TerminalProgressLine();
