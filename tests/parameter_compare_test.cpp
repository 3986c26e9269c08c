// Compare: the pages against the sensor's RAM, its EEPROM and a parameter
// file; the differing words by the name of their control, nothing sent,
// nothing changed.
#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"

#include "gui/parameter_compare.h"
#include "platform/ui.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace karvo::test;
namespace sim = karvo::sim;

namespace {

// Adds scripted pop-ups to the program fixture: script supplies the file a pop-up would ask for
// and keeps the last message and the number of messages. It is a member so that its address stays
// valid after SetUp.
class CompareTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        UsePopupScript(&script);
    }
    void pressStore(int button) { SimulateCtrlEvent(pHandle, button, EVENT_LEFT_CLICK); }
    void compare() { SimulateCtrlEvent(pHandle, PANEL_BTNCOMPARE, EVENT_COMMIT); }
    PopupScript script;
};

} // namespace

TEST_F(CompareTest, ListsTheWordsThatDifferFromRamAndEepromAndSendsNothing)
{
    // The sensor's EEPROM differs from its RAM in the setpoint.
    sim::Bank e0 = sensor->eepromBank(0);
    e0[sim::kSetpoint] = 333;
    sensor->setEepromBank(0, e0);
    SimulateUserValue(pPara1, PARA1_NEDITTOLUP, 44); // edited on the page, not sent
    const auto record = RecordWords();
    const sim::Bank ram0 = sensor->ramBank(0);
    sensor->clearWire();

    compare(); // RAM is the store at start-up
    // Command 2 reads a RAM bank, once for each of the two banks; a write to RAM would show as
    // command 1.
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{2, 2}));
    // Compared as a whole, so one more differing word would fail here.
    EXPECT_EQ(script.lastMessage,
              "Upper tolerance [px]: pages 44, RAM " + std::to_string(ram0[sim::kTolUpper]) + "\n");
    EXPECT_EQ(StatusText(), "Compare: 1 word differs from RAM!");

    pressStore(PANEL_RBTEEPROM);
    sensor->clearWire();
    compare();
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{4, 4}));
    // Two lines are expected now, the setpoint changed in the EEPROM alone and the edited
    // tolerance; each is searched for, so their order is left open.
    EXPECT_NE(script.lastMessage.find("Setpoint [px]: pages " +
                                      std::to_string(parameter[kRecSetpoint]) + ", EEPROM 333\n"),
              std::string::npos)
        << script.lastMessage;
    EXPECT_NE(script.lastMessage.find("Upper tolerance [px]: pages 44"), std::string::npos);
    EXPECT_EQ(StatusText(), "Compare: 2 words differ from EEPROM!");

    EXPECT_EQ(RecordWords(), record) << "the record is as it was";
    EXPECT_EQ(sensor->ramBank(0), ram0) << "nothing was written";
}

TEST_F(CompareTest, AgreeingPagesAndAFileAndAnUnreadableOne)
{
    const TempFolder folder("karvo-compare");
    const std::string dir = folder.path();
    // A file saved from the pages agrees with them.
    pressStore(PANEL_RBTFILE);
    // Send with the file store saves the pages to this path, and compare then reads the same path
    // back.
    script.file = dir + "/same.dat";
    SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
    sensor->clearWire();
    compare();
    EXPECT_EQ(StatusText(), "Compare: pages and file agree!");
    EXPECT_EQ(script.lastMessage, "Compare: pages and file agree!");
    // With a file as the store, neither the saving nor the comparison asks the sensor for
    // anything.
    EXPECT_TRUE(sensor->requests().empty());

    std::ofstream(dir + "/bad.dat") << "not a parameter file\n";
    script.file = dir + "/bad.dat";
    // The earlier comparison already raised a message, so the count is taken here; an unreadable
    // file changes just the status line.
    const int messages = script.messageCalls;
    compare();
    EXPECT_EQ(StatusText(), "Parameter file unreadable - nothing compared!");
    EXPECT_EQ(script.messageCalls, messages);
}

TEST_F(CompareTest, ASilentSensorIsReportedAndNothingIsListed)
{
    // The time-out has to end the comparison: a list made from words that were never received
    // would raise a message.
    sensor->setFault(sim::Fault{sim::Fault::Kind::Silent});
    compare();
    EXPECT_EQ(StatusText(), "Timeout-RS-232...");
    EXPECT_EQ(script.messageCalls, 0);
}
