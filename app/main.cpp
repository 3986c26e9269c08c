#include "app/KARVOZuvodE302.h"
#include "app/version_option.h"

int main(int argc, char** argv)
{
    if (AsksForVersion(argc, argv))
        return PrintVersion();
    return WinMain(argc, argv);
}
