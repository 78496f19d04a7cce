#pragma once

// The whole program behind QuillmarkTandem's main(): application set-up,
// the splash, the main window, the command line (also in batch use) and the
// event loop.

int RunQuillmarkTandem(int argc, char *argv[]);
