/*
 * Sets up a motionless object in the constructor, because ProgramTest::SetUp builds the sensor
 * from config.
 */
#include "tests/support/output_file_test.h"

namespace karvo::test {

OutputFileTest::OutputFileTest(const std::string& folderStem) : folder(folderStem)
{
    config.live.object = sim::LiveOverride::Object::Frozen;
    config.live.left = 300;
    config.live.right = 700;
    config.live.noise = false;
}

void OutputFileTest::SetUp()
{
    ProgramTest::SetUp();
    // Follows the base SetUp, whose ForgetProgram removes any installed script.
    UsePopupScript(&script);
}

} // namespace karvo::test
