// karvo-sensor-sim: a simulated KARVO line sensor on a pseudo-terminal, for
// demonstrations and manual tests of the program without hardware.
//
// Prints the device it serves, optionally links a fixed path to it, and runs
// until SIGINT or SIGTERM.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "sim/sim_sensor.h"

namespace {

// Goes to stdout for --help and to stderr after a missing value or an unknown option. The fault
// names and keys listed here are matched by hand with kFaultNames and the key tests in parseFault,
// so a new kind or key needs an entry in both places. The same holds for the defaults in
// parentheses, which are set in parseArgs (baud) and in Identity.
const char kUsage[] =
    "usage: karvo-sensor-sim [options]\n"
    "Serves a simulated KARVO line sensor on a pseudo-terminal until interrupted.\n"
    "\n"
    "  --link PATH              also reach the sensor through a symlink at PATH\n"
    "                           (an existing symlink is replaced, nothing else)\n"
    "  --baud N                 pace replies at N baud, 0 answers at once (19200)\n"
    "  --type T                 sensor type code (1)\n"
    "  --resolution R           resolution code (20)\n"
    "  --virt-pixel N           line length in pixels (1024)\n"
    "  --pcb-type N             board type; 0 sends the firmware text as words (1)\n"
    "  --firmware-version N     firmware version; below 300 all replies carry 16 words (300)\n"
    "  --firmware-text TEXT     firmware text, at most 72 characters\n"
    "  --silent                 receive requests but never answer\n"
    "  --fault KIND[,KEY=VALUE...]\n"
    "                           disturb the line; may be given more than once\n"
    "  --help                   show this text\n"
    "\n"
    "Faults (KIND), each acting on the replies to matching requests:\n"
    "  silent        no reply\n"
    "  wrong-sync    the reply starts 00 AB instead of 00 AA\n"
    "  garbage       random bytes instead of the reply (length: count, 0 = 36)\n"
    "  short         only the first `length` bytes of the reply (0 = half)\n"
    "  long          the reply and `length` random bytes after it (0 = 8)\n"
    "  late          the reply `delay` seconds later than the line allows (2)\n"
    "  noise-ahead   `length` random bytes directly ahead of the reply (0 = 2)\n"
    "  torn          the reply in two pieces: `length` bytes (0 = half), then\n"
    "                the rest `gap` seconds later (0.05)\n"
    "  noise-inside  `length` random bytes (0 = 4) inside the reply, after its\n"
    "                first `at` bytes (0 = half)\n"
    "  noise-ahead-torn  `length` random bytes (0 = 2) ahead of the reply, which\n"
    "                comes in two pieces: the first makes the reply's length with\n"
    "                the noise, the rest follows `gap` seconds later (0.05)\n"
    "  drop-block    no answer to a data-block request\n"
    "  slow-eeprom   after an EEPROM write (commands 3 and 13) the sensor is busy\n"
    "                for `busy` seconds (0 = 0.05 to 0.3, drawn for each write);\n"
    "                requests that come meanwhile are answered after it\n"
    "  drop-out      the line goes away when a matching request comes and is back\n"
    "                `back` seconds later (count=N: N times, 0 = every time), as\n"
    "                an adapter that drops out and comes back\n"
    "  keeps-other-word  a bank write is stored with its word `at` holding\n"
    "                `value` instead of what came\n"
    "and on the line itself:\n"
    "  noise         bursts of `length` random bytes (0 = 6) between replies,\n"
    "                at most one per `interval` seconds (0.05)\n"
    "  flood         bursts of `length` random bytes (0 = 256) every `interval`\n"
    "                seconds, whatever else the line carries\n"
    "Keys: command=N (only requests with this command word), sub-code=N,\n"
    "count=N (the next N replies or bursts; 0 = for good), skip=N (let N\n"
    "matching replies pass first), length=N, at=N, delay=S, gap=S, interval=S,\n"
    "busy=S, back=S, value=N (every noise byte N, 0-255).\n"
    "Random bytes take every value but never hold 00 AA, a reply's start.\n"
    "Examples: --fault noise-ahead,command=2,length=3,count=1\n"
    "          --fault late,command=2,delay=2,count=1\n"
    "          --fault slow-eeprom,busy=0.3\n"
    "          --fault drop-out,command=10,back=3,count=2   (drops out while\n"
    "                 connecting, and again while connecting once it is back)\n";

// Filled by parseArgs and read by main. The link stays out of config until main has checked that
// the path may be used.
struct Options {
    karvo::sim::SimConfig config;
    std::string link;
    bool silent = false;
    std::vector<karvo::sim::Fault> faults;
};

struct FaultName {
    const char* name;
    karvo::sim::Fault::Kind kind;
};
using Kind = karvo::sim::Fault::Kind;
// The one place where fault text becomes a Kind. Names are compared exactly, case included, and a
// kind without a row here cannot be reached from the command line.
constexpr FaultName kFaultNames[] = {
    {"silent", Kind::Silent},
    {"wrong-sync", Kind::WrongSync},
    {"garbage", Kind::Garbage},
    {"short", Kind::ShortReply},
    {"long", Kind::LongReply},
    {"late", Kind::LateReply},
    {"noise-ahead", Kind::NoiseAhead},
    {"torn", Kind::TornReply},
    {"noise-inside", Kind::NoiseInside},
    {"noise-ahead-torn", Kind::NoiseAheadTorn},
    {"drop-block", Kind::DropDataBlock},
    {"noise", Kind::Noise},
    {"flood", Kind::Flood},
    {"slow-eeprom", Kind::SlowEeprom},
    {"drop-out", Kind::Disappear},
    {"keeps-other-word", Kind::KeepsOtherWord},
};

// Accepts text only when all of it is a decimal number within low..high, and leaves *out untouched
// otherwise. For "12x" the scan stops at the x, so *end is not the terminator and the text is
// refused; for "" nothing is consumed and end == text.
bool parseNumber(const char* text, long low, long high, long* out)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look bad.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high)
        return false;
    *out = v;
    return true;
}

// Like parseNumber, but takes fractions, from 0 up to one hour.
bool parseSeconds(const std::string& text, double* out)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // Written as !(v >= 0) and not v < 0 because strtod also accepts "nan", for which every
    // ordering comparison is false. "inf" is caught by the upper limit.
    if (errno != 0 || end == text.c_str() || *end != '\0' || !(v >= 0) || v > 3600)
        return false;
    *out = v;
    return true;
}

// One --fault value: KIND[,KEY=VALUE...]. False when anything is unknown.
bool parseFault(const std::string& option, karvo::sim::Fault* f)
{
    // Splits at the commas: "late,delay=2" gives "late" and "delay=2". There is at least one part
    // even for empty text, so parts[0] exists. A trailing comma leaves an empty last part, which
    // has no '=' and is refused below.
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = option.find(',', from);
        parts.push_back(option.substr(from, comma == std::string::npos ? comma : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    bool known = false;
    for (const FaultName& n : kFaultNames)
        if (parts[0] == n.name) {
            f->kind = n.kind;
            known = true;
        }
    if (!known)
        return false;
    // Keys may come in any order; if one is repeated, the last value wins. Fields not named keep
    // the defaults of Fault. A refusal midway leaves *f partly filled, so the caller must drop it.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t eq = parts[i].find('=');
        if (eq == std::string::npos)
            return false;
        const std::string key = parts[i].substr(0, eq);
        const std::string value = parts[i].substr(eq + 1);
        long n = 0;
        // Tried for every key, before it is known which form the key needs. "delay=0.5" fails here
        // without harm, since the keys in seconds ignore this result and use parseSeconds.
        const bool number = parseNumber(value.c_str(), 0, 1000000, &n);
        if (key == "command" || key == "sub-code") {
            if (!number || n > 65535)
                return false;
            (key == "command" ? f->command : f->subCode) = static_cast<int>(n);
        } else if (key == "count" || key == "skip") {
            if (!number)
                return false;
            (key == "count" ? f->count : f->skip) = static_cast<unsigned>(n);
        } else if (key == "length" || key == "at") {
            if (!number)
                return false;
            (key == "length" ? f->length : f->at) = static_cast<std::size_t>(n);
        } else if (key == "value") {
            if (!number || n > 255)
                return false;
            f->value = static_cast<int>(n);
        } else if (key == "delay" || key == "gap" || key == "interval" || key == "busy" ||
                   key == "back") {
            // The last arm stands for interval without testing for it. A new key in seconds needs
            // its own arm here as well as in the condition above, or its value would land in
            // interval.
            double* field = key == "delay"  ? &f->delay
                            : key == "gap"  ? &f->gap
                            : key == "busy" ? &f->busy
                            : key == "back" ? &f->back
                                            : &f->interval;
            if (!parseSeconds(value, field))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Returns 0 to go on, otherwise the exit code (after --help or an error).
int parseArgs(int argc, char** argv, Options* o)
{
    // Set before the options are read, so that --baud can replace it.
    o->config.baud = 19200;
    karvo::sim::Identity& id = o->config.identity;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            // Negative to tell a finished --help from 0, which means go on; main turns it into
            // exit code 0.
            return -1;
        }
        // Options without a value must be handled before the next check, because everything after
        // it consumes the following argument.
        if (arg == "--silent") {
            o->silent = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "karvo-sensor-sim: %s needs a value\n%s", arg.c_str(), kUsage);
            return 2;
        }
        const char* value = argv[++i];
        long n = 0;
        // Parses the current value into a 16-bit field, which changes only on success.
        auto word = [&](std::uint16_t* field) {
            if (!parseNumber(value, 0, 65535, &n))
                return false;
            *field = static_cast<std::uint16_t>(n);
            return true;
        };
        bool ok = true;
        if (arg == "--link") {
            o->link = value;
        } else if (arg == "--baud") {
            ok = parseNumber(value, 0, 4000000, &n);
            // After a failed parse n is still 0 and the rate becomes 0, but the check of ok below
            // ends the program before the config is used.
            o->config.baud = static_cast<int>(n);
        } else if (arg == "--type") {
            ok = word(&id.ccdType);
        } else if (arg == "--resolution") {
            ok = word(&id.resolution);
        } else if (arg == "--virt-pixel") {
            ok = word(&id.virtPixel);
            // One option sets all three lengths, so the hardware reply reports the same line
            // length in each of them.
            if (ok)
                id.pixE = id.maxPixel = id.virtPixel;
        } else if (arg == "--pcb-type") {
            ok = word(&id.pcbType);
        } else if (arg == "--firmware-version") {
            ok = word(&id.softVersion);
        } else if (arg == "--fault") {
            // A fresh Fault for each option, so keys given for one do not carry over to the next.
            karvo::sim::Fault f;
            ok = parseFault(value, &f);
            if (ok)
                o->faults.push_back(f);
        } else if (arg == "--firmware-text") {
            id.firmwareText = value;
            // Counts bytes. SensorModel::firmwareText cuts what its reply cannot hold, and for
            // board type 0 that is half as many characters, since each takes a whole word.
            ok = id.firmwareText.size() <= 72;
        } else {
            std::fprintf(stderr, "karvo-sensor-sim: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "karvo-sensor-sim: bad value for %s: %s\n", arg.c_str(), value);
            return 2;
        }
    }
    return 0;
}

// Whether `path` may name the line: free, or a symlink (which is replaced);
// anything else is left alone.
bool linkPathIsFree(const std::string& path)
{
    struct stat st;
    // lstat looks at the link itself. With stat, a link left pointing at a terminal device would
    // be judged by that device and refused.
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        std::fprintf(stderr, "karvo-sensor-sim: %s exists and is not a symlink\n", path.c_str());
        return false;
    }
    return true;
}

// The device a link names, or the link itself when it cannot be read.
std::string linkTarget(const std::string& path)
{
    char buf[4096];
    // readlink adds no terminator, so one byte is held back for it; a target longer than 4095
    // bytes is cut.
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0)
        return path;
    buf[n] = '\0';
    return buf;
}

} // namespace

// Exit codes: 0 after --help or a stop signal, 1 when the link path is taken or an exception
// arrives, 2 for bad arguments.
int main(int argc, char** argv)
{
    Options options;
    const int parsed = parseArgs(argc, argv, &options);
    if (parsed != 0)
        return parsed < 0 ? 0 : parsed;

    // Block the stop signals before the service thread starts, so that it
    // inherits the mask and only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // sigwait needs the signals blocked. Left unblocked, their default action would end the
    // process without running the sensor's destructor.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // The sensor itself keeps the link: it removes it before its line
        // drops out and names the new line when it is back, so the link never
        // names a device the system has given to another program meanwhile.
        if (!options.link.empty()) {
            if (!linkPathIsFree(options.link))
                return 1;
            options.config.linkPath = options.link;
        }
        // Lives inside the try block, so it is destroyed after sigwait returns and also when a
        // later step throws, before the handler prints.
        karvo::sim::SimSensor sensor(options.config);
        // The same as --fault silent without keys, and set ahead of the listed faults, which
        // follow in command-line order.
        if (options.silent)
            sensor.setFault({karvo::sim::Fault::Kind::Silent});
        for (const karvo::sim::Fault& f : options.faults)
            sensor.setFault(f);
        const std::string device =
            options.link.empty() ? sensor.devicePath() : linkTarget(options.link);
        if (options.link.empty())
            std::printf("karvo-sensor-sim: serving %s\n", device.c_str());
        else
            std::printf("karvo-sensor-sim: serving %s (linked at %s)\n", device.c_str(),
                        options.link.c_str());
        // Output to a pipe or file is buffered in full, so without the flush a script waiting for
        // the device path would see nothing while sigwait blocks.
        std::fflush(stdout);

        int signal = 0;
        // A stop signal that came since the mask was set is still pending and ends the wait at
        // once. Which of the two it was makes no difference.
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "karvo-sensor-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
