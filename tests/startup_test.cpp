#include "tests/support/program_fixture.h"

using namespace karvo::test;

TEST_F(ProgramTest, StartsAgainstTheSimulatedSensor)
{
    EXPECT_FALSE(StatusText().empty());
}

TEST_F(ProgramTest, DebugWire)
{
    std::printf("status: %s\n", StatusText().c_str());
    for (int c : RequestCommands(*sensor)) std::printf("cmd %d\n", c);
}
