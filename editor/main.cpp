/*
 * Starts the program by handing the command line to RunQuillmarkTandem.
 */
#include "editor/window/EditorProgram.h"

int main(int argc, char *argv[])
{
    return RunQuillmarkTandem(argc, argv);
}
