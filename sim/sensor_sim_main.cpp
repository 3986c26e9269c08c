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
#include <sys/stat.h>
#include <unistd.h>

#include "sim/sim_sensor.h"

namespace {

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
    "  --help                   show this text\n";

struct Options {
  karvo::sim::SimConfig config;
  std::string link;
  bool silent = false;
};

bool parseNumber(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

// Returns 0 to go on, otherwise the exit code (after --help or an error).
int parseArgs(int argc, char** argv, Options* o) {
  o->config.baud = 19200;
  karvo::sim::Identity& id = o->config.identity;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    }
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
    auto word = [&](std::uint16_t* field) {
      if (!parseNumber(value, 0, 65535, &n)) return false;
      *field = static_cast<std::uint16_t>(n);
      return true;
    };
    bool ok = true;
    if (arg == "--link") {
      o->link = value;
    } else if (arg == "--baud") {
      ok = parseNumber(value, 0, 4000000, &n);
      o->config.baud = static_cast<int>(n);
    } else if (arg == "--type") {
      ok = word(&id.ccdType);
    } else if (arg == "--resolution") {
      ok = word(&id.resolution);
    } else if (arg == "--virt-pixel") {
      ok = word(&id.virtPixel);
      if (ok) id.pixE = id.maxPixel = id.virtPixel;
    } else if (arg == "--pcb-type") {
      ok = word(&id.pcbType);
    } else if (arg == "--firmware-version") {
      ok = word(&id.softVersion);
    } else if (arg == "--firmware-text") {
      id.firmwareText = value;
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

// Points `path` at the device; an existing symlink is replaced, anything else
// is left alone.
bool makeLink(const std::string& path, const std::string& target) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      std::fprintf(stderr, "karvo-sensor-sim: %s exists and is not a symlink\n", path.c_str());
      return false;
    }
    if (unlink(path.c_str()) != 0) {
      std::fprintf(stderr, "karvo-sensor-sim: cannot replace %s: %s\n", path.c_str(),
                   std::strerror(errno));
      return false;
    }
  }
  if (symlink(target.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "karvo-sensor-sim: cannot link %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  return true;
}

// Removes the link only if it still points at our device.
void removeLink(const std::string& path, const std::string& target) {
  char buf[4096];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  if (n < 0) return;
  buf[n] = '\0';
  if (target == buf) unlink(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int parsed = parseArgs(argc, argv, &options);
  if (parsed != 0) return parsed < 0 ? 0 : parsed;

  // Block the stop signals before the service thread starts, so that it
  // inherits the mask and only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    karvo::sim::SimSensor sensor(options.config);
    if (options.silent) sensor.setFault({karvo::sim::Fault::Kind::Silent});
    const std::string& device = sensor.devicePath();
    if (!options.link.empty() && !makeLink(options.link, device)) return 1;
    if (options.link.empty())
      std::printf("karvo-sensor-sim: serving %s\n", device.c_str());
    else
      std::printf("karvo-sensor-sim: serving %s (linked at %s)\n", device.c_str(),
                  options.link.c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (!options.link.empty()) removeLink(options.link, device);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "karvo-sensor-sim: %s\n", e.what());
    return 1;
  }
  return 0;
}
