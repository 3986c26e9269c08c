// Identification of the connected sensor: the connection sequence on the
// wire, the settings per sensor type, the video sample spacing and the
// firmware text in both board layouts.
#include "tests/support/program_fixture.h"

#include "link/firmware_text.h"

#include "link/identification.h"
#include "link/line.h"
#include "link/sensor_identity.h"
#include "link/video_arrays.h"
#include "platform/ui.h"

#include <cstring>
#include <string>

using namespace karvo::test;
using karvo::sim::Fault;
using karvo::sim::Identity;
using karvo::sim::SimSensor;

namespace {

const char* const kResourceLines[4] = {"CCD-Sensor: 1024 pixel;", "2048 subpixel;",
                                       "8.0mm working range;", "+/- 4\xC2\xB5m resolution"};
const char* const kGainOn = "HI-CCD-GAIN";
const char* const kGainOff = "LO-CCD-GAIN";

std::string hwInfoLine(int line)
{
    char text[256] = {};
    GetTextBoxLine(pCalib, CALIB_HWINFO, line, text, sizeof text);
    return text;
}

std::string switchText(int attribute)
{
    char text[128] = {};
    GetCtrlAttribute(pPara2, PARA2_MODESWITCH, attribute, text, sizeof text);
    return text;
}

double axisMax(int control, int axis)
{
    int mode = 0;
    double min = 0, max = 0;
    GetAxisScalingMode(pHandle, control, axis, &mode, &min, &max);
    return max;
}

std::vector<WireRequest> withoutThresholdBlocks(const std::vector<WireRequest>& all)
{
    // The stored threshold curve's block reads belong to the threshold
    // feature and are checked there.
    std::vector<WireRequest> out;
    for (const WireRequest& r : all)
        if (r.command != 9)
            out.push_back(r);
    return out;
}

// The connection with the rest the sensor gets between its steps.
class ConnectionPausesTest : public ProgramTest {
protected:
    ConnectionPausesTest() { stepPause = kSensorStepPause; }
};

} // namespace

TEST_F(ConnectionPausesTest, ConnectionSequenceSendsItsFramesInOrderWithPauses)
{
    const std::vector<WireRequest> wire = withoutThresholdBlocks(WireRequests(*sensor));
    const std::vector<std::pair<int, int>> expected = {{5, 0}, {10, 0}, {2, 0}, {2, 1}, {7, 0}};
    ASSERT_EQ(wire.size(), expected.size());
    for (std::size_t i = 0; i < wire.size(); ++i) {
        EXPECT_EQ(wire[i].command, expected[i].first) << "request " << i;
        EXPECT_EQ(wire[i].subCode, expected[i].second) << "request " << i;
    }
    // Each step waits 0.1 s after the previous one was answered.
    for (std::size_t i = 1; i < wire.size(); ++i) {
        const double gap = wire[i].time - wire[i - 1].time;
        // 0.1 s, less the jitter of the sensor thread noting requests.
        EXPECT_GE(gap, 0.09) << "before request " << i;
        EXPECT_LT(gap, 0.6) << "before request " << i;
    }
    EXPECT_EQ(StatusText(), "KARVO-LS V3.00 sim");
}

// ---- settings by sensor type ---------------------------------------------------

struct TypeCase {
    const char* name;
    Identity id;
    const char* lines[4]; // nullptr: the panel file's lines stay
    const char* onText;
    const char* offText;
    unsigned short pixE;
    unsigned short adcMaxExpected;
    int stripChartMax; // -1: not set by this type
};

// Short names in test listings instead of the structures' bytes.
void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.name;
}

Identity makeId(unsigned short type, unsigned short res, unsigned short virt,
                unsigned short adc = 1024, unsigned short soft = 300,
                unsigned short maxPixel = 1024, unsigned short lastPixel = 1024)
{
    Identity id;
    id.ccdType = type;
    id.resolution = res;
    id.virtPixel = virt;
    id.adcMax = adc;
    id.softVersion = soft;
    id.maxPixel = maxPixel;
    id.pixE = lastPixel;
    return id;
}

class SensorTypeTest : public ProgramTest, public ::testing::WithParamInterface<TypeCase> {
protected:
    void Arrange(SimSensor& s) override { s.setIdentity(GetParam().id); }
};

TEST_P(SensorTypeTest, AppliesTheSettingsOfItsType)
{
    const TypeCase& c = GetParam();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hwInfoLine(i), c.lines[0] ? c.lines[i] : kResourceLines[i]) << "line " << i;
    EXPECT_EQ(switchText(ATTR_ON_TEXT), c.onText);
    EXPECT_EQ(switchText(ATTR_OFF_TEXT), c.offText);
    EXPECT_EQ(pixB, 1);
    EXPECT_EQ(pixE, c.pixE);
    EXPECT_EQ(ADCMAX, c.adcMaxExpected);
    if (c.stripChartMax >= 0) {
        EXPECT_DOUBLE_EQ(axisMax(PANEL_STRIPCHART, VAL_LEFT_YAXIS), c.stripChartMax);
    }
    // Whatever the type: the video graph's x axis and the sample spacing.
    EXPECT_DOUBLE_EQ(axisMax(PANEL_GRAPHVIDEO, VAL_XAXIS), c.id.virtPixel);
    EXPECT_DOUBLE_EQ(xArray[1], VideoSampleSpacing(c.id.virtPixel));
    EXPECT_EQ(ccdtype, c.id.ccdType);
    EXPECT_EQ(softversion, c.id.softVersion);
}

const char* const kRes20[4] = {"CCD-Sensor: 1024 pixel;", "4096 subpixel", "8.0mm working range;",
                               "+/- 2\xC2\xB5m resolution"};
const char* const kRes350[4] = {"CCD-Sensor: 1024 pixel;", "2048 subpixel;",
                                "opt.-lense, 35mm working range", "+/- 17.5\xC2\xB5m resolution"};
const char* const kRes250[4] = {"CCD-Sensor: 1024 pixel; 25\xC2\xB5m pixel-pitch;",
                                "2048 subpixel;", "25.6mm working range",
                                "+/- 12.5\xC2\xB5m resolution"};

// clang-format off
#define LINES(a) {a[0], a[1], a[2], a[3]}
#define UNCHANGED {nullptr, nullptr, nullptr, nullptr}

// Each row: name, identity, the four information lines (UNCHANGED: the panel
// file's stay), the switch's on and off texts, pixE, ADCMAX, the strip chart's
// maximum (-1: not set by the type).
INSTANTIATE_TEST_SUITE_P(Types, SensorTypeTest, ::testing::Values(
    TypeCase{"Type1Res20",     makeId(1, 20, 2048, 256),                    LINES(kRes20),         kGainOn,          kGainOff,          2048, 256,  -1},
    TypeCase{"Type1OtherRes",  makeId(1, 40, 1024, 1000),                   LINES(kResourceLines), kGainOn,          kGainOff,          1024, 1024, -1},
    TypeCase{"Type2Res350",    makeId(2, 350, 1024, 256),                   LINES(kRes350),        kGainOn,          kGainOff,          1024, 256,  -1},
    TypeCase{"Type2Res250",    makeId(2, 250, 2048, 1000),                  LINES(kRes250),        kGainOn,          kGainOff,          2048, 1024, -1},
    TypeCase{"Type2OtherRes",  makeId(2, 300, 512, 256),                    UNCHANGED,             kGainOn,          kGainOff,          1024, 1024, -1},
    TypeCase{"Type3",          makeId(3, 20, 2048, 256, 300, 4000),         UNCHANGED,             kGainOn,          kGainOff,          1024, 1024, 4000},
    TypeCase{"Type4",          makeId(4, 20, 1024, 256, 300, 2000),         UNCHANGED,             kGainOn,          kGainOff,          512,  1024, 2000},
    TypeCase{"Type101",        makeId(101, 20, 256),                        UNCHANGED,             "ADC-CONVERSION", "DIG-COMPARATION", 256,  1024, -1},
    TypeCase{"Type102Soft220", makeId(102, 20, 768, 1024, 220),             UNCHANGED,             "ADC-CNV",        "DIG-COMPARATION", 768,  1024, -1},
    TypeCase{"Type102Soft221", makeId(102, 20, 768, 1024, 221),             UNCHANGED,             kGainOn,          kGainOff,          768,  1024, -1},
    TypeCase{"Type103",        makeId(103, 20, 1024, 1024, 300, 1024, 900), UNCHANGED,             "ADC-CONVERSION", "DIG-COMPARATION", 900,  1024, -1},
    TypeCase{"Type104",        makeId(104, 20, 1536),                       UNCHANGED,             "ADC-CONVERSION", "DIG-COMPARATION", 1536, 1024, -1},
    TypeCase{"OtherType",      makeId(77, 20, 1024),                        UNCHANGED,             "ADC-CONVERSION", "DIG-COMPARATION", 1024, 1024, -1}),
    [](const ::testing::TestParamInfo<TypeCase>& row) { return std::string(row.param.name); });
// clang-format on

// ---- spacing of the video samples ---------------------------------------------

TEST(VideoSampleSpacing, FollowsTheTableOfLineLengths)
{
    const struct {
        unsigned short virtPixel;
        int spacing;
    } table[] = {{256, 1},   {512, 2},  {768, 3},   {1024, 4},  {1180, 5},  {1280, 5},
                 {1536, 6},  {2048, 8}, {2360, 10}, {2560, 10}, {3072, 12}, {4096, 16},
                 {8192, 32}, {1000, 0}, {0, 0},     {65535, 0}, {1023, 0}};
    for (const auto& row : table)
        EXPECT_EQ(VideoSampleSpacing(row.virtPixel), row.spacing) << row.virtPixel;
}

struct SpacingCase {
    const char* name;
    unsigned short received;
    unsigned short virtPixel; // after the spacing step
    double lastSample;        // xArray[255]
};

void PrintTo(const SpacingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpacingTest : public ProgramTest, public ::testing::WithParamInterface<SpacingCase> {
protected:
    void Arrange(SimSensor& s) override { s.setIdentity(makeId(1, 20, GetParam().received)); }
};

TEST_P(SpacingTest, PlacesTheVideoSamples)
{
    const SpacingCase& c = GetParam();
    EXPECT_EQ(ccdvirtpixel, c.virtPixel);
    EXPECT_DOUBLE_EQ(xArray[0], 0.0);
    EXPECT_DOUBLE_EQ(xArray[255], c.lastSample);
    // The axis keeps the count as received, even when it was replaced.
    EXPECT_DOUBLE_EQ(axisMax(PANEL_GRAPHVIDEO, VAL_XAXIS), c.received);
    EXPECT_EQ(pixE, c.virtPixel); // type 1 takes the line length as last pixel
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SpacingTest,
    ::testing::Values(SpacingCase{"Unlisted1000FallsBackTo1024", 1000, 1024, 1020.0},
                      SpacingCase{"Length2360EndsBeyondItsAxis", 2360, 2360, 2550.0},
                      SpacingCase{"Length256OneApart", 256, 256, 255.0}),
    [](const ::testing::TestParamInfo<SpacingCase>& row) { return std::string(row.param.name); });

// ---- firmware text --------------------------------------------------------------

class FirmwareTextTest : public ProgramTest {
protected:
    FirmwareTextTest() { startInSetUp = false; }
    void StartWith(unsigned short pcbType, const std::string& text)
    {
        Identity id;
        id.pcbType = pcbType;
        id.firmwareText = text;
        sensor->setIdentity(id);
        Start();
    }
};

std::string alphabet72()
{
    std::string text;
    for (int i = 0; i < 72; ++i)
        text += char('A' + i % 26);
    return text;
}

// The firmware text by board type: what the status line shows and what is
// kept as the version text (board type 0 only).
TEST_F(FirmwareTextTest, EachBoardLayoutGivesTheWholeText)
{
    struct Case {
        const char* name;
        unsigned short pcbType;
        std::string text;
        std::string version; // szVersion afterwards
    };
    const Case cases[] = {
        {"board type 0: one character per word", 0, "V3.00", "V3.00"},
        {"board type 0 without a zero word: all 36 characters", 0, std::string(36, 'W'),
         std::string(36, 'W')},
        {"72 bytes without a zero byte: all 72 characters", 1, alphabet72(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (pHandle > 0)
            ShutDown();
        sensor->clearWire();
        StartWith(c.pcbType, c.text);
        EXPECT_EQ(StatusText(), c.text);
        EXPECT_EQ(std::string(szStatus), c.text);
        EXPECT_EQ(std::string(szVersion), c.version);
    }
}

// One noise byte (0x13) ahead of the firmware text, and the text in two
// pieces, the first making 72 bytes with the noise: nothing of it is shown,
// on either board layout, and the read counts as failed.
TEST_F(FirmwareTextTest, ATextWhoseCountIsMetWithNoiseIsRefused)
{
    for (const unsigned short board : {0, 1}) {
        SCOPED_TRACE("board type " + std::to_string(board));
        if (pHandle > 0)
            ShutDown();
        sensor->setBaud(19200);
        Fault noise{Fault::Kind::NoiseAheadTorn, 1, 7};
        noise.length = 1;
        noise.value = 0x13;
        noise.gap = 0.1;
        sensor->setFault(noise);
        StartWith(board, "KRV-TEST 3.02-H");
        EXPECT_EQ(StatusText(), "Error reading firmware-info!");
        EXPECT_EQ(std::string(szVersion), "");
        Pump(0.2); // the rest of the text passes
        sensor->clearFaults();
    }
}

// Texts as they come from the line: what makes the sensor's text, and what
// a stray byte ahead of it makes.
TEST(FirmwareTextCheck, TakesOnlyPrintableTextsInTheBoardsLayout)
{
    auto wide = [](const std::string& text) {
        std::string bytes(72, '\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            bytes[2 * i + 1] = text[i];
        return bytes;
    };
    auto plain = [](const std::string& text) {
        std::string bytes(72, '\0');
        bytes.replace(0, text.size(), text);
        return bytes;
    };
    auto shifted = [](const std::string& bytes, char noise) {
        return std::string(1, noise) + bytes.substr(0, 71);
    };
    struct Case {
        const char* name;
        std::string bytes;
        unsigned short board;
        bool whole;
    };
    const Case cases[] = {
        {"board 0 text", wide("V3.00"), 0, true},
        {"board 0, 36 characters", wide(std::string(36, 'W')), 0, true},
        {"board 1 text", plain("KRV-TEST 3.02-H"), 1, true},
        {"board 1, 72 characters", plain(std::string(72, 'A')), 1, true},
        {"board 0 behind a stray byte", shifted(wide("V3.00"), 0x13), 0, false},
        {"board 0 behind a zero byte: empty", shifted(wide("V3.00"), 0), 0, false},
        {"board 1 behind a stray byte", shifted(plain("KRV-TEST"), 0x13), 1, false},
        {"board 1 behind a zero byte: empty", shifted(plain("KRV-TEST"), 0), 1, false},
        {"board 1 with a control character inside", plain("KRV\x01TEST"), 1, false},
        {"board 0 layout read as board 1", wide("V3.00"), 1, false},
        {"board 1 layout read as board 0: its low bytes, as always", plain("KRV-TEST"), 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmwareTextIsWhole(c.bytes.data(), c.board), c.whole) << c.name;
}

TEST_F(FirmwareTextTest, MissingFirmwareReplyIsReported)
{
    sensor->setFault(Fault{Fault::Kind::Silent, 0, 7});
    Start();
    EXPECT_EQ(StatusText(), "Error reading firmware-info!");
}

// ---- hardware replies of any kind ------------------------------------------------

namespace karvo::sim {
void PrintTo(const Identity& id, std::ostream* os)
{
    *os << "type " << id.ccdType << ", length " << id.virtPixel;
}
void PrintTo(const Fault::Kind& kind, std::ostream* os)
{
    *os << "fault " << int(kind);
}
} // namespace karvo::sim

class OddHardwareTest : public ProgramTest, public ::testing::WithParamInterface<Identity> {
protected:
    void Arrange(SimSensor& s) override { s.setIdentity(GetParam()); }
};

TEST_P(OddHardwareTest, ConnectsWithoutHarm)
{
    // Nothing but sensible fall-backs: an unknown line length becomes 1024.
    EXPECT_EQ(ccdvirtpixel, 1024);
    EXPECT_DOUBLE_EQ(xArray[1], 4.0);
    EXPECT_EQ(RequestCommands(*sensor).back(), 7);
    EXPECT_EQ(StatusText(), sensor->identity().firmwareText) << "the firmware text came";
    // The pages still take a Get.
    SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_COMMIT);
    EXPECT_EQ(StatusText(), "Parameter-frame received! - Line Ok!");
}

Identity oddId(unsigned short type, unsigned short virt, unsigned short maxPixel,
               unsigned short lastPixel, unsigned short soft, unsigned short pcb)
{
    Identity id = makeId(type, 65535, virt, 0, soft, maxPixel, lastPixel);
    id.pcbType = pcb;
    id.subPixel = 0;
    return id;
}

INSTANTIATE_TEST_SUITE_P(Words, OddHardwareTest,
                         ::testing::Values(oddId(65535, 0, 0, 0, 65535, 7),
                                           oddId(103, 65535, 65535, 0, 300, 65535),
                                           oddId(0, 1023, 1, 65535, 0, 0),
                                           oddId(1, 3, 0, 0, 299, 1)),
                         [](const ::testing::TestParamInfo<Identity>& row) {
                             return "Type" + std::to_string(row.param.ccdType) + "Length" +
                                    std::to_string(row.param.virtPixel);
                         });

class HardwareReplyFaultTest : public ProgramTest,
                               public ::testing::WithParamInterface<Fault::Kind> {
protected:
    void Arrange(SimSensor& s) override { s.setFault(Fault{GetParam(), 1, 10}); }
};

TEST_P(HardwareReplyFaultTest, SequenceGoesOnWithTheStartValues)
{
    // The hardware request's time-out has a line check clear the line.
    EXPECT_EQ(withoutThresholdBlocks(WireRequests(*sensor)).size(), 6u);
    EXPECT_EQ(pixE, 1024);
    EXPECT_DOUBLE_EQ(xArray[1], 4.0);
    // The firmware text still came (its layout follows whatever board type
    // the program knows by then).
    EXPECT_NE(StatusText(), "Error reading firmware-info!");
    EXPECT_EQ(StatusText().size(), std::strlen(szStatus));
}

std::string faultName(const ::testing::TestParamInfo<Fault::Kind>& info)
{
    switch (info.param) {
    case Fault::Kind::Silent: return "Silent";
    case Fault::Kind::Garbage: return "Garbage";
    case Fault::Kind::ShortReply: return "ShortReply";
    default: return "Other";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, HardwareReplyFaultTest,
                         ::testing::Values(Fault::Kind::Silent, Fault::Kind::Garbage,
                                           Fault::Kind::ShortReply),
                         faultName);
