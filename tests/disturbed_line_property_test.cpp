// Seeded random disturbances of the line (noise of any byte value ahead of a
// reply, a reply's start broken by noise, torn replies, garbage, a wrong
// sync, answers later than the time-out; where and how long at random)
// during Get, Send, Teach, Compare, Reset Max/Min, the run loop (with a Teach
// inside it), the video loop with its blocks, the start of a calibration,
// storing and fetching the stored threshold curve, and a connection to the
// same or the other sensor (with the stored curve's blocks and the firmware
// text pushed on by a stray byte), at 19200 baud. Whatever happens, the
// record, the video signal and the stored curve only ever hold what they
// held or what the sensor sent as the answer, no success is shown for
// anything else, the live values are the sensor's and its scans are shown in
// their order, every raw request carries the record's bank 0, and an
// exchange no disturbance touched succeeds.
//
// Noise never holds a complete reply start (the sim does not make one): the
// frame has no check sum, so such noise could not be told from an answer.
//
// The seed is printed; KARVO_PROPERTY_SEED repeats a run, and
// KARVO_PROPERTY_SECONDS sets how long it goes on (6 s unless given, so that
// the suite stays quick; scripts/fuzz.sh runs it for minutes).
#include "tests/support/line_texts.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "link/line.h"
#include "link/live_frame.h"
#include "link/video_arrays.h"
#include "platform/ui.h"
#include "popup/calibration.h"

#include <memory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace karvo;
using namespace karvo::test;
using sim::Bank;
using sim::Fault;

namespace {

constexpr const char* kCalibrationOn = "Calibration activated!";
constexpr int kSlopeWord = 11; // low halves of the stored slope and offset in bank 1
constexpr int kOffsetWord = 13;
constexpr double kDefaultSeconds = 6;
constexpr const char* kFirmwareNotRead = "Error reading firmware-info!";
constexpr const char* kWaitingForFirmware = "Waiting for firmware info ...";
constexpr const char* kResetDone = "Reset of analog-output Max/Min OK!";
constexpr const char* kThresholdStored = "Auto video-threshold saved in EEPROM!";

unsigned long envNumber(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

void press(int panel, int control)
{
    SimulateCtrlEvent(panel, control, EVENT_LEFT_CLICK);
}

// The texts that end a bank read, in the order shown.
std::vector<std::string> bankOutcomes(const StatusLog& log)
{
    std::vector<std::string> out;
    for (const std::string& t : log.texts())
        if (t == kBankTaken || t == kTimeoutText)
            out.push_back(t);
    return out;
}

class DisturbedLineProperty : public ProgramTest {
protected:
    DisturbedLineProperty()
    {
        startInSetUp = false;
        config.baud = 19200;
        config.live.object = sim::LiveOverride::Object::Frozen;
        config.live.left = 300;
        config.live.right = 700;
        config.live.noise = false;
        config.live.scanInInputs = true; // the inputs word counts the scans
    }

    // One disturbance of the answer to `command`. Noise is put only into a
    // reply's start: inside its words it could not be told from them, as
    // the frame carries no check sum.
    Fault disturbance(int command)
    {
        Fault f;
        f.command = command;
        f.count = 1;
        f.skip = unsigned(rng() % 2);
        switch (rng() % 6) {
        case 0:
            f.kind = Fault::Kind::NoiseAhead;
            f.length = 1 + rng() % 12;
            break;
        case 1:
            f.kind = Fault::Kind::NoiseInside;
            f.at = 1 + rng() % 3;
            f.length = 1 + rng() % 6;
            break;
        case 2:
            f.kind = Fault::Kind::TornReply;
            f.length = 1 + rng() % 35;
            f.gap = 0.001 * double(rng() % 150);
            break;
        case 3:
            f.kind = Fault::Kind::Garbage;
            f.length = 1 + rng() % 72;
            break;
        case 4:
            f.kind = Fault::Kind::LateReply; // past the time-out of 1.5 s
            f.delay = 1.5 + 0.001 * double(rng() % 1000);
            lateAnswerSet_ = true;
            break;
        default: f.kind = Fault::Kind::WrongSync; break;
        }
        return f;
    }

    // A stray byte of any value ahead of a data block or the firmware text,
    // and the answer torn so that the byte and its first piece make its
    // length; or a plainer disturbance of it.
    Fault blockDisturbance(int command, double longestGap)
    {
        Fault f;
        f.command = command;
        f.count = 1;
        f.skip = unsigned(rng() % (command == 9 ? 4 : 1));
        switch (rng() % 3) {
        case 0:
            f.kind = Fault::Kind::NoiseAheadTorn;
            f.length = 1;
            f.value = int(rng() % 256);
            f.gap = longestGap * double(rng() % 1000) / 1000.0;
            break;
        case 1:
            f.kind = Fault::Kind::NoiseAhead;
            f.length = 1 + rng() % 3;
            break;
        default:
            f.kind = Fault::Kind::TornReply;
            f.gap = 0.001 * double(rng() % 150);
            break;
        }
        return f;
    }

    // Disturbs some of the answers to `commands`; returns for each whether
    // it was disturbed and, for bank reads, which one (the fault's skip).
    std::vector<int> disturbSome(std::initializer_list<int> commands)
    {
        std::vector<int> touched;
        for (int command : commands) {
            touched.push_back(-1);
            if (rng() % 3 != 0) {
                const Fault f = disturbance(command);
                touched.back() = int(f.skip);
                sensor->setFault(f);
            }
        }
        return touched;
    }

    // A bank the record does not hold: the setpoint (bank 0) or the stored
    // slope (bank 1) moved at random, within what the pages take as it is
    // (and never 170, whose bytes 00 AA would look like a reply's start).
    Bank freshBank(int bank)
    {
        Bank b = RecordBank(bank);
        const int word = bank == 0 ? kSetpointWord : kSlopeWord;
        const unsigned short old = b[std::size_t(word)];
        do
            b[std::size_t(word)] = (unsigned short)(200 + rng() % 700);
        while (b[std::size_t(word)] == old);
        return b;
    }

    // Presses Stop at `seconds` and again every 0.3 s while a loop runs, as
    // long as this step lasts: a press that falls into an exchange before
    // the loop began does not end it.
    void stopLoopsAfter(double seconds)
    {
        const int token = step_;
        for (double t = seconds; t < seconds + 6.0; t += 0.3)
            At(t, [this, token] {
                if (token == step_ && stop_flag == 0)
                    press(pHandle, PANEL_BTNSTOP);
            });
    }

    void get()
    {
        const Bank before[2] = {RecordBank(0), RecordBank(1)};
        const Bank sensorBank[2] = {freshBank(0), freshBank(1)};
        sensor->setRamBank(0, sensorBank[0]);
        sensor->setRamBank(1, sensorBank[1]);
        const int touched = disturbSome({2})[0];
        const StatusLog log;
        press(pHandle, PANEL_BTNGET);
        const std::vector<std::string> outcomes = bankOutcomes(log);
        ASSERT_EQ(outcomes.size(), 2u);
        for (int b = 0; b < 2; ++b) {
            const Bank now = RecordBank(b);
            const bool taken = now == sensorBank[b];
            EXPECT_TRUE(taken || now == before[b]) << "bank " << b;
            EXPECT_EQ(outcomes[std::size_t(b)], taken ? kBankTaken : kTimeoutText) << "bank " << b;
            if (b != touched) {
                EXPECT_TRUE(taken) << "bank " << b << ", which no disturbance touched";
            }
        }
    }

    // The port picked again: a whole connection, its stored curve's blocks
    // and its firmware text disturbed. A block is the sensor's or its
    // quarter keeps its words; the status line shows the sensor's text or
    // the failed read.
    void connect()
    {
        sim::Curve curve{};
        for (std::size_t i = 0; i < curve.size(); ++i)
            curve[i] = (unsigned short)(100 + 7 * i + rng() % 7);
        sensor->setThresholdCurve(curve);
        sim::Curve before{};
        std::copy(std::begin(thdArrayEE), std::end(thdArrayEE), before.begin());
        const bool textTouched = rng() % 2 == 0;
        const bool blockTouched = rng() % 2 == 0;
        // The text is read once a connection and checked for a frame's time
        // after its count is met; a byte ahead of it whose rest comes later
        // than that, and which leaves it printable, cannot be told apart.
        if (textTouched)
            sensor->setFault(blockDisturbance(7, 0.008));
        if (blockTouched)
            sensor->setFault(blockDisturbance(9, 0.15));
        const StatusLog log;
        SimulateUserValue(pHandle, PANEL_DROPDCOM, port_);

        for (int q = 0; q < kVideoPoints; q += 64) {
            const bool taken = std::equal(thdArrayEE + q, thdArrayEE + q + 64, curve.begin() + q);
            const bool kept = std::equal(thdArrayEE + q, thdArrayEE + q + 64, before.begin() + q);
            EXPECT_TRUE(taken || kept) << "quarter " << q / 64;
            if (!blockTouched) {
                EXPECT_TRUE(taken) << "quarter " << q / 64 << ", which no disturbance touched";
            }
        }
        // No text but the sensor's is shown as its text: a text that was not
        // the sensor's bytes is a failed read, or (more bytes than its count)
        // leaves a text of the connection's earlier steps standing.
        const std::string text = StatusText();
        const std::string& sensorText = sensor->identity().firmwareText;
        const std::vector<std::string> shown = log.texts();
        const auto asked = std::find(shown.rbegin(), shown.rend(), kWaitingForFirmware);
        ASSERT_NE(asked, shown.rend()) << "the firmware text was asked for";
        const bool earlier = std::find(asked + 1, shown.rend(), text) != shown.rend();
        EXPECT_TRUE(text == sensorText || text == kFirmwareNotRead || earlier) << text;
        if (!textTouched) {
            EXPECT_EQ(text, sensorText);
        }
    }

    void send()
    {
        sensor->clearWire();
        press(pHandle, PANEL_BTNSEND);
        // Both writes reach the sensor (behind a line check when an answer
        // was still owed).
        const std::vector<int> writes{1, 1};
        for (int i = 0; i < 40; ++i) {
            std::vector<int> commands = RequestCommands(*sensor);
            commands.erase(std::remove(commands.begin(), commands.end(), 5), commands.end());
            if (commands == writes)
                break;
            Pump(0.025);
        }
        // The sensor stores a bank under the lock it notes the request under.
        EXPECT_EQ(sensor->ramBank(0), RecordBank(0));
        EXPECT_EQ(sensor->ramBank(1), RecordBank(1));
    }

    void teach()
    {
        Bank moved = RecordBank(0);
        moved[kSetpointWord] = (unsigned short)(200 + rng() % 100); // never the object's place
        sensor->setRamBank(0, moved);
        const Bank before = RecordBank(0);
        disturbSome({6, 2});
        const StatusLog log;
        press(pHandle, PANEL_BTNTEACH);
        // The bank read after Teach shows its success only with the
        // sensor's bank; without it the record keeps what it had.
        const Bank now = RecordBank(0);
        const std::vector<std::string> outcomes = bankOutcomes(log);
        const auto successes = std::count(outcomes.begin(), outcomes.end(), kBankTaken);
        ASSERT_LE(successes, 1);
        EXPECT_EQ(now, successes ? sensor->ramBank(0) : before);
    }

    void run()
    {
        sensor->setRamBank(0, RecordBank(0)); // the live frames report the record's setpoint
        const unsigned short oldSetpoint = parameter[kRecSetpoint];
        const std::pair<int, int> startValues(Ledge, Redge);
        // What an earlier run left, perhaps from the other sensor, whose scans
        // count on their own: shown until this run's first frame.
        const unsigned short scansBefore = in0;
        shown_.clear();
        const double length = 0.4 + 0.001 * double(rng() % 600);
        const bool withTeach = rng() % 2 == 0;
        for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i)
            sensor->setFault(disturbance(8));
        const int token = step_;
        if (withTeach) {
            At(0.1 + 0.001 * double(rng() % 200), [this, token] {
                if (token != step_)
                    return;
                disturbSome({6, 2});
                press(pHandle, PANEL_BTNTEACH);
            });
        }
        scans_.clear();
        for (double t = 0.05; t < length; t += 0.05)
            At(t, [this, token] {
                if (token != step_)
                    return;
                shown_.emplace_back(Ledge, Redge);
                scans_.push_back(in0);
            });
        stopLoopsAfter(length);
        sensor->clearWire();
        const StatusLog log;
        SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT);
        const bool teachRead = log.contains(kBankTaken);

        for (const auto& values : shown_)
            EXPECT_TRUE(values == startValues || values == std::make_pair(300, 700))
                << values.first << " " << values.second;
        // The scans shown never go back: no frame is shown twice or out of
        // turn, and no bank's words are shown as a frame.
        std::size_t first = 0;
        while (first < scans_.size() && scans_[first] == scansBefore)
            ++first;
        for (std::size_t i = first + 1; i < scans_.size(); ++i)
            EXPECT_GE(scans_[i], scans_[i - 1]) << "sample " << i;
        const unsigned short taught = sensor->ramBank(0)[kSetpointWord];
        const Bank record0 = RecordBank(0);
        bool afterRead = false;
        for (const WireRequest& r : WireRequests(*sensor)) {
            if (r.command == 2)
                afterRead = true;
            if (r.command != 8)
                continue;
            for (int i = 0; i < 15; ++i) {
                if (i != kSetpointWord) {
                    EXPECT_EQ(r.payload[std::size_t(i)], record0[std::size_t(i)]) << "word " << i;
                }
            }
            const unsigned short carried = r.payload[kSetpointWord];
            EXPECT_TRUE(carried == oldSetpoint || carried == taught) << carried;
            // Once Teach's bank read brought the taught setpoint, every raw
            // request carries it.
            if (afterRead && teachRead) {
                EXPECT_EQ(carried, taught);
            }
        }
    }

    // A connection to the other sensor, or to the same one again: the
    // connection's invariants hold for whichever sensor is on the port
    // picked.
    void changePort()
    {
        if (rng() % 2 == 0) {
            std::swap(sensor, other_);
            port_ = port_ == 1 ? 2 : 1;
        }
        connect();
    }

    // Compare: the pages against the sensor's RAM, which differs in a word
    // of each bank. The count and the list come from the sensor's banks or
    // not at all; the record is never touched.
    void compare()
    {
        const std::array<unsigned short, kRecordWords> record = RecordWords();
        const Bank pages[2] = {RecordBank(0), RecordBank(1)};
        const Bank sensorBank[2] = {freshBank(0), freshBank(1)};
        sensor->setRamBank(0, sensorBank[0]);
        sensor->setRamBank(1, sensorBank[1]);
        int differing = 0;
        for (int b = 0; b < 2; ++b)
            for (std::size_t w = 0; w < pages[b].size(); ++w)
                differing += pages[b][w] != sensorBank[b][w];
        const bool touched = disturbSome({2})[0] >= 0;
        SelectStoreButton(PANEL_RBTRAM);
        const int messages = script_.messageCalls;
        press(pHandle, PANEL_BTNCOMPARE);
        const std::string shown = StatusText();
        const std::string counted = "Compare: " + std::to_string(differing) +
                                    (differing == 1 ? " word differs" : " words differ") +
                                    " from RAM!";
        EXPECT_TRUE(shown == counted || shown == kTimeoutText) << shown;
        EXPECT_EQ(script_.messageCalls - messages, shown == counted ? 1 : 0);
        if (shown == counted) {
            EXPECT_EQ(std::count(script_.lastMessage.begin(), script_.lastMessage.end(), '\n'),
                      differing)
                << script_.lastMessage;
        }
        if (!touched) {
            EXPECT_EQ(shown, counted);
        }
        EXPECT_EQ(RecordWords(), record) << "Compare changes nothing";
    }

    // Reset Max/Min: its success only with the sensor's answer.
    void reset()
    {
        const bool touched = disturbSome({11})[0] >= 0;
        const StatusLog log;
        press(pHandle, PANEL_BTNRESET);
        const bool done = log.contains(kResetDone);
        EXPECT_NE(done, log.contains(kTimeoutText)) << "one outcome";
        if (!touched) {
            EXPECT_TRUE(done);
        }
    }

    // The video loop with its blocks disturbed: the video signal shown is,
    // quarter by quarter, the sensor's or what was shown before.
    void video()
    {
        sim::Curve before{};
        std::copy(std::begin(adcbuf), std::end(adcbuf), before.begin());
        const bool blockTouched = rng() % 2 == 0;
        if (blockTouched)
            sensor->setFault(blockDisturbance(9, 0.15));
        const bool rawTouched = rng() % 3 == 0;
        if (rawTouched)
            sensor->setFault(disturbance(8));
        stopLoopsAfter(0.3 + 0.001 * double(rng() % 500));
        press(pHandle, PANEL_BTNVIDEO);
        const sim::Curve signal = sensor->video();
        bool wholePass = true;
        for (int q = 0; q < kVideoPoints; q += 64) {
            const bool taken = std::equal(adcbuf + q, adcbuf + q + 64, signal.begin() + q);
            const bool kept = std::equal(adcbuf + q, adcbuf + q + 64, before.begin() + q);
            EXPECT_TRUE(taken || kept) << "quarter " << q / 64;
            wholePass = wholePass && taken;
        }
        if (!blockTouched && !rawTouched) {
            EXPECT_TRUE(wholePass) << "every block of an undisturbed pass is the sensor's";
        }
    }

    // Storing the threshold curve, then fetching it: the stored curve shown
    // is, quarter by quarter, the sensor's or what was shown before, and the
    // store is reported saved only with the sensor's answer.
    void storeThreshold()
    {
        sim::Curve before{};
        std::copy(std::begin(thdArrayEE), std::end(thdArrayEE), before.begin());
        // The curve the operator sees as the one to store stands in for it
        // until the sensor's own comes.
        sim::Curve preview{};
        std::copy(std::begin(thdArrayDYN), std::end(thdArrayDYN), preview.begin());
        const bool storeTouched = disturbSome({13})[0] >= 0;
        const bool blockTouched = rng() % 2 == 0;
        if (blockTouched)
            sensor->setFault(blockDisturbance(9, 0.15));
        const StatusLog log;
        press(pPara2, PARA2_THDBUTTON1);
        const bool saved = log.contains(kThresholdStored);
        if (!storeTouched) {
            EXPECT_TRUE(saved);
        }
        expectStoredCurve(before, blockTouched, &preview);
    }

    void fetchThreshold()
    {
        sim::Curve curve{};
        for (std::size_t i = 0; i < curve.size(); ++i)
            curve[i] = (unsigned short)(150 + 5 * i + rng() % 5);
        sensor->setThresholdCurve(curve);
        sim::Curve before{};
        std::copy(std::begin(thdArrayEE), std::end(thdArrayEE), before.begin());
        const bool blockTouched = rng() % 2 == 0;
        if (blockTouched)
            sensor->setFault(blockDisturbance(9, 0.15));
        press(pPara2, PARA2_THDBUTTON2);
        expectStoredCurve(before, blockTouched);
    }

    void expectStoredCurve(const sim::Curve& before, bool blockTouched,
                           const sim::Curve* preview = nullptr)
    {
        const sim::Curve curve = sensor->thresholdCurve();
        for (int q = 0; q < kVideoPoints; q += 64) {
            const bool taken = std::equal(thdArrayEE + q, thdArrayEE + q + 64, curve.begin() + q);
            const bool kept =
                std::equal(thdArrayEE + q, thdArrayEE + q + 64, before.begin() + q) ||
                (preview && std::equal(thdArrayEE + q, thdArrayEE + q + 64, preview->begin() + q));
            EXPECT_TRUE(taken || kept) << "quarter " << q / 64;
            if (!blockTouched) {
                EXPECT_TRUE(taken) << "quarter " << q / 64 << ", which no disturbance touched";
            }
        }
    }

    static void SelectStoreButton(int button) { SimulateUserValue(pHandle, button, 1); }

    void calibrate()
    {
        const unsigned short slope = (unsigned short)(500 + rng() % 1000);
        const unsigned short offset = (unsigned short)(20000 + rng() % 20000);
        Bank b1 = sensor->ramBank(1);
        b1[kSlopeWord] = slope;
        b1[kOffsetWord] = offset;
        sensor->setRamBank(1, b1);
        SetStoredSlope(1);
        SetStoredOffset(2);
        disturbSome({12});
        const StatusLog log;
        stopLoopsAfter(0.2);
        SimulateCtrlEvent(pCalib, CALIB_CHECKSTEP1, EVENT_LEFT_CLICK);
        const bool taken = StoredSlope() == slope && StoredOffset() == offset;
        EXPECT_TRUE(taken || (StoredSlope() == 1 && StoredOffset() == 2));
        EXPECT_EQ(log.contains(kCalibrationOn), taken);
        sensor->clearFaults();
        press(pCalib, CALIB_BTNDISCARD);
    }

    std::mt19937 rng;
    int step_ = 0;
    std::unique_ptr<sim::SimSensor> other_; // the sensor on the other port
    int port_ = 1;                          // the port of `sensor`
    PopupScript script_;
    // A late answer set in a step may still be on its way when the step
    // ends (a loop stopped while it waited for it): the next step begins
    // once it has come (at most 2.5 s after its request, which went out in
    // the step), so that it starts on a line no disturbance touches.
    bool lateAnswerSet_ = false;
    std::vector<std::pair<int, int>> shown_;
    std::vector<unsigned short> scans_; // the inputs word of what was shown
};

} // namespace

TEST_F(DisturbedLineProperty, OnlyTheSensorsAnswersCount)
{
    const unsigned long seed = envNumber("KARVO_PROPERTY_SEED", std::random_device{}());
    const double seconds =
        double(envNumber("KARVO_PROPERTY_SECONDS", (unsigned long)kDefaultSeconds));
    std::printf("disturbed line property: seed %lu (KARVO_PROPERTY_SEED=%lu repeats it)\n", seed,
                seed);
    std::fflush(stdout);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (set KARVO_PROPERTY_SEED to repeat)");
    rng.seed(std::uint32_t(seed));
    config.identity.softVersion = rng() % 2 ? 302 : 250;
    sensor = std::make_unique<sim::SimSensor>(config);
    sim::SimConfig otherConfig = config;
    otherConfig.identity.firmwareText = "KARVO-LS V3.02 other";
    other_ = std::make_unique<sim::SimSensor>(otherConfig);
    // The stored-curve threshold mode: its buttons can be pressed.
    for (sim::SimSensor* s : {sensor.get(), other_.get()}) {
        Bank b0 = s->ramBank(0);
        b0[sim::kThresholdMode] = 1;
        s->setRamBank(0, b0);
    }
    SetPorts({sensor->devicePath(), other_->devicePath()});
    Start();
    script_.confirm = 1; // the light band is free when the curve is stored
    UsePopupScript(&script_);

    const double end = sim::monotonicSeconds() + seconds;
    while (sim::monotonicSeconds() < end && !HasFailure()) {
        const unsigned action = rng() % 12;
        SCOPED_TRACE("step " + std::to_string(++step_) + ", action " + std::to_string(action));
        switch (action) {
        case 0: get(); break;
        case 1: send(); break;
        case 2: teach(); break;
        case 3: run(); break;
        case 4: connect(); break;
        case 5: calibrate(); break;
        case 6: compare(); break;
        case 7: reset(); break;
        case 8: video(); break;
        case 9: storeThreshold(); break;
        case 10: fetchThreshold(); break;
        default: changePort(); break;
        }
        sensor->clearFaults();
        other_->clearFaults();
        // What a disturbance left on the line passes.
        Pump(lateAnswerSet_ ? 2.7 : 0.2);
        lateAnswerSet_ = false;
        if (std::getenv("KARVO_PROPERTY_VERBOSE"))
            std::printf("step %d: action %u, %.2f s left\n", step_, action,
                        end - sim::monotonicSeconds());
    }
    ++step_; // the stop presses still due belong to no step
    UsePopupScript(nullptr);
    std::printf("disturbed line property: %d steps, firmware %u\n", step_ - 1,
                unsigned(config.identity.softVersion));
}
