/*
 * Passes the arguments on and returns the resulting exit code.
 */
#include "app/command_line.h"

int main(int argc, char** argv)
{
    return RunCommandLine(argc, argv);
}
