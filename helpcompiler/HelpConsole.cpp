/*
 * Builds the progress callbacks. On a terminal, each update rewrites one line on standard error
 * behind a carriage return, and finish erases it; otherwise both callbacks do nothing.
 */
#include "helpcompiler/HelpConsole.h"

#include "helpcompiler/HelpCompilerStrings.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

TProgressLine TerminalProgressLine()
{
    if (!isatty(STDERR_FILENO))
        return {[](int, int) {}, [] {}};
    // Shared by both lambdas, so finish clears a line only if an update has drawn one.
    auto shown = std::make_shared<bool>(false);
    return {[shown](int done, int total) {
                const QByteArray line = HelpCompilerStrings::Progress().arg(done).arg(total).toUtf8();
                std::fprintf(stderr, "\r%s", line.constData());
                std::fflush(stderr);
                *shown = true;
            },
            [shown] {
                if (*shown)
                    std::fprintf(stderr, "\r\033[K");
                std::fflush(stderr);
            }};
}
