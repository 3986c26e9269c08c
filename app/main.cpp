#include "app/KARVOZuvodE302.h"

int main(int argc, char** argv)
{
    return WinMain(argc, argv);
}
