#include "app/KARVOZuvodE302.h"
#include "app/command_line.h"

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (RunCommandLine(argc, argv, &exitCode))
        return exitCode;
    return WinMain(argc, argv);
}
