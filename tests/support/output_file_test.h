// The fixture of the tests of what the program writes while it watches the
// sensor (exports, recordings): the program against a sensor whose object
// stands still (edges at 300 and 700, no noise), pop-ups answered by a
// script, and a fresh folder for the files.
#pragma once

#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"

#include <string>

namespace karvo::test {

class OutputFileTest : public ProgramTest {
protected:
    // `folderStem` begins the name of the test's folder.
    explicit OutputFileTest(const std::string& folderStem);
    void SetUp() override;

    std::string path(const std::string& name) const { return folder.file(name); }

    TempFolder folder;
    const std::string dir{folder.path()};
    PopupScript script;
};

} // namespace karvo::test
