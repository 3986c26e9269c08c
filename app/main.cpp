#include "app/start_up.h"
#include "app/command_line.h"
#include "app/version_option.h"

int main(int argc, char** argv)
{
    if (AsksForVersion(argc, argv))
        return PrintVersion();
    int exitCode = 0;
    if (RunCommandLine(argc, argv, &exitCode))
        return exitCode;
    return WinMain(argc, argv);
}
