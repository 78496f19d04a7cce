#pragma once

// Where the help compiler's program is, for the editor's Compile Help: a new
// installation points its tool location there, so compiling works without
// any set-up.

#include <QString>

inline constexpr const char *HelpCompilerProgramName = "QuillmarkHelpCompiler";

// Beside the running program (an installation), then in the build tree's
// helpcompiler folder next to the running program's folder, then on the
// search path; empty when none is found.
QString HelpCompilerExecutable();
