#include "sim/sim_sensor.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>

#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include "sim/frames.h"
#include "sim/pty.h"

namespace karvo::sim {

namespace {

constexpr double kBitsPerByte = 10;           // start bit, 8 data bits, stop bit
constexpr std::size_t kOutputLimit = 1 << 16; // drop output nobody reads beyond this
constexpr std::size_t kDefaultLongExtra = 8;
constexpr std::size_t kDefaultNoiseBurst = 6;
constexpr std::size_t kDefaultNoiseAhead = 2;
constexpr std::size_t kDefaultNoiseInside = 4;
constexpr std::size_t kDefaultFloodBurst = 256;

timespec toTimespec(double seconds)
{
    if (seconds < 0)
        seconds = 0;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
    return ts;
}

bool isReplyFault(Fault::Kind k)
{
    return k != Fault::Kind::Noise && k != Fault::Kind::Disappear && k != Fault::Kind::Flood &&
           k != Fault::Kind::SlowEeprom && k != Fault::Kind::KeepsOtherWord;
}

bool isKeepsOtherWord(Fault::Kind k)
{
    return k == Fault::Kind::KeepsOtherWord;
}

bool writesBank(std::uint16_t command)
{
    return command == frames::kWriteRamBank || command == frames::kWriteEepromBank;
}

bool isDisappear(Fault::Kind k)
{
    return k == Fault::Kind::Disappear;
}
bool isSlowEeprom(Fault::Kind k)
{
    return k == Fault::Kind::SlowEeprom;
}

bool writesEeprom(std::uint16_t command)
{
    return command == frames::kWriteEepromBank || command == frames::kAutoThreshold;
}

constexpr double kLeastBusy = 0.05; // an EEPROM write keeps a slow sensor busy this
constexpr double kMostBusy = 0.3;   // long at least and at most

bool isLineNoise(Fault::Kind k)
{
    return k == Fault::Kind::Noise || k == Fault::Kind::Flood;
}

} // namespace

double monotonicSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct SimSensor::Impl {
    struct ActiveFault {
        Fault fault;
        unsigned left; // 0 with a permanent fault
        unsigned skip; // matching replies still to let pass
    };
    struct Pending {
        double deadline;
        std::vector<std::uint8_t> bytes;
        int command;
    };

    explicit Impl(const SimConfig& c)
        : model(c.identity, c.seed, c.motionPeriodScans), baud(c.baud), rng(c.seed)
    {
        model.setLive(c.live);
        wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd < 0)
            throw std::system_error(errno, std::generic_category(), "eventfd");
        linkPath = c.linkPath;
        openLine();
    }

    ~Impl()
    {
        if (!linkPath.empty() && linkNamesOurLine())
            ::unlink(linkPath.c_str());
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    // Whether the link still names our line (another program may have
    // pointed it elsewhere since).
    bool linkNamesOurLine() const
    {
        char target[4096];
        const ssize_t n = ::readlink(linkPath.c_str(), target, sizeof target - 1);
        if (n < 0 || !pty)
            return false;
        target[n] = '\0';
        return pty->slavePath() == target;
    }

    // A new pseudo-terminal; with a link path the link names it.
    void openLine()
    {
        pty = std::make_unique<PseudoTerminal>();
        path = pty->slavePath();
        if (!linkPath.empty()) {
            ::unlink(linkPath.c_str());
            if (::symlink(pty->slavePath().c_str(), linkPath.c_str()) != 0)
                throw std::system_error(errno, std::generic_category(), "symlink " + linkPath);
            path = linkPath;
        }
    }

    void wake() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    void run();
    void readLine(double now);
    void serveRequest(const frames::Frame& f, double now);
    ActiveFault* takeFault(const frames::Request& rq, bool (*wanted)(Fault::Kind));
    double busyTime(const Fault& f);
    void comeBack();
    std::vector<std::uint8_t> mangle(const Fault& f, std::vector<std::uint8_t> reply);
    void randomFill(std::uint8_t* at, std::size_t n, int value);
    void releaseDue(double now);
    void maybeNoise(double now);
    void maybeFlood(double now);
    void burst(Fault::Kind kind, std::size_t defaultLength, double now, double* next);
    void queueReply(std::vector<std::uint8_t> bytes, double startAt, int command);
    void writeOut();
    void closeLine();
    double nextWakeup(double now) const;
    bool noiseActive() const;

    mutable std::mutex m;
    mutable std::condition_variable changed;
    SensorModel model;
    std::unique_ptr<PseudoTerminal> pty;
    std::string linkPath;
    std::string path;
    int wakeFd = -1;
    int baud;
    std::mt19937 rng;
    frames::RequestAssembler assembler;
    std::vector<ActiveFault> faults;
    std::deque<Pending> queue;
    double lineFreeAt = 0;
    double nextNoise = 0;
    double nextFlood = 0;
    double busyUntil = 0;    // a slow EEPROM write ends; requests wait for it
    double comesBackAt = -1; // a dropped-out line returns by itself; -1: it does not
    std::vector<std::uint8_t> out;
    std::vector<WireRecord> requests;
    std::vector<WireRecord> replies;
    bool stopping = false;
    bool disappearRequested = false;
    bool gone = false;
    std::thread thread;
};

// Service loop: sleeps until the line has bytes, a paced reply falls due, a
// noise burst is due or someone wakes us; never holds the lock while asleep.
void SimSensor::Impl::run()
{
    // Paced replies are due at exact times; the default timer slack of the
    // system (50 us) would add up over a run of frames.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    std::unique_lock<std::mutex> lock(m);
    while (!stopping) {
        if (disappearRequested && !gone)
            closeLine();
        if (gone && !disappearRequested && comesBackAt >= 0 && monotonicSeconds() >= comesBackAt)
            comeBack();
        const double now = monotonicSeconds();
        const double until = nextWakeup(now);
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {-1, 0, 0}};
        nfds_t n = 1;
        if (!gone) {
            fds[1] = {pty->masterFd(), static_cast<short>(POLLIN | (out.empty() ? 0 : POLLOUT)), 0};
            n = 2;
        }
        timespec ts = toTimespec(until - now);
        lock.unlock();
        const int r = ppoll(fds, n, until < 0 ? nullptr : &ts, nullptr);
        lock.lock();
        if (r < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t v;
            [[maybe_unused]] ssize_t got = ::read(wakeFd, &v, sizeof v);
        }
        if (stopping)
            break;
        if (gone || disappearRequested)
            continue;
        const double t = monotonicSeconds();
        if (fds[1].revents & POLLIN)
            readLine(t);
        if (gone)
            continue;
        releaseDue(t);
        maybeNoise(t);
        maybeFlood(t);
        if (!out.empty())
            writeOut();
        if ((fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN)) {
            // Our own slave descriptor should prevent this; don't spin if it happens.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lock.lock();
        }
    }
}

// Absolute time of the next timed event, or -1 when there is none.
double SimSensor::Impl::nextWakeup(double now) const
{
    if (gone)
        return disappearRequested ? -1 : comesBackAt;
    double until = -1;
    if (!queue.empty())
        until = queue.front().deadline;
    for (const ActiveFault& a : faults) {
        if (!isLineNoise(a.fault.kind))
            continue;
        const double at = std::max(a.fault.kind == Fault::Kind::Flood ? nextFlood : nextNoise, now);
        until = until < 0 ? at : std::min(until, at);
    }
    return until;
}

bool SimSensor::Impl::noiseActive() const
{
    return std::any_of(faults.begin(), faults.end(),
                       [](const ActiveFault& a) { return a.fault.kind == Fault::Kind::Noise; });
}

void SimSensor::Impl::readLine(double now)
{
    std::uint8_t buf[512];
    for (;;) {
        const ssize_t n = ::read(pty->masterFd(), buf, sizeof buf);
        if (n <= 0)
            break;
        for (const frames::Frame& f : assembler.feed(buf, static_cast<std::size_t>(n))) {
            serveRequest(f, now);
            if (gone)
                return;
        }
    }
}

// Carries out one request and queues its answer at the time the line allows.
void SimSensor::Impl::serveRequest(const frames::Frame& f, double now)
{
    const frames::Request rq = frames::decodeRequest(f);
    requests.push_back({{f.begin(), f.end()}, now, rq.command});
    changed.notify_all();

    if (ActiveFault* a = takeFault(rq, isDisappear)) {
        comesBackAt = a->fault.back > 0 ? now + a->fault.back : -1;
        closeLine();
        return;
    }
    // A sensor still writing its EEPROM takes the request when it is done.
    const double servedAt = std::max(now, busyUntil);
    if (writesEeprom(rq.command))
        if (ActiveFault* a = takeFault(rq, isSlowEeprom))
            busyUntil = servedAt + busyTime(a->fault);
    frames::Request stored = rq;
    if (writesBank(rq.command))
        if (ActiveFault* a = takeFault(rq, isKeepsOtherWord))
            if (a->fault.at < stored.payload.size())
                stored.payload[a->fault.at] = static_cast<std::uint16_t>(a->fault.value);
    std::optional<std::vector<std::uint8_t>> reply = model.handle(stored);
    if (!reply)
        return;
    std::vector<std::uint8_t> bytes = std::move(*reply);
    double lateBy = std::max(servedAt, busyUntil) - now;
    std::optional<Fault> torn;
    if (ActiveFault* a = takeFault(rq, isReplyFault)) {
        if (a->fault.kind == Fault::Kind::LateReply)
            lateBy += std::max(0.0, a->fault.delay);
        if (a->fault.kind == Fault::Kind::TornReply)
            torn = a->fault;
        if (a->fault.kind == Fault::Kind::NoiseAheadTorn) {
            // The first piece ends where the reply's own length is reached.
            torn = a->fault;
            torn->length = bytes.size();
        }
        bytes = mangle(a->fault, std::move(bytes));
    }
    faults.erase(
        std::remove_if(faults.begin(), faults.end(),
                       [](const ActiveFault& a) { return a.fault.count > 0 && a.left == 0; }),
        faults.end());
    if (bytes.empty())
        return;
    // A reply starts once the request's own bytes have crossed the line.
    const double replyStart =
        now + lateBy + (baud > 0 ? frames::kFrameBytes * kBitsPerByte / baud : 0);
    if (!torn) {
        queueReply(std::move(bytes), replyStart, rq.command);
        return;
    }
    // The first piece goes when the line allows, the rest after the gap.
    const std::size_t first =
        std::min(bytes.size(), torn->length ? torn->length : bytes.size() / 2);
    std::vector<std::uint8_t> rest(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end());
    bytes.resize(first);
    queueReply(std::move(bytes), replyStart, rq.command);
    if (!rest.empty())
        queueReply(std::move(rest), lineFreeAt + std::max(0.0, torn->gap), rq.command);
}

// Queues reply bytes to go out once they can have crossed the line,
// starting no earlier than `startAt` and behind what is queued already.
void SimSensor::Impl::queueReply(std::vector<std::uint8_t> bytes, double startAt, int command)
{
    double deadline = startAt;
    if (baud > 0) {
        const double onLine = static_cast<double>(bytes.size()) * kBitsPerByte / baud;
        deadline = std::max(startAt, lineFreeAt) + onLine;
    }
    lineFreeAt = deadline;
    queue.push_back({deadline, std::move(bytes), command});
}

// First fault of a kind `wanted` accepts that applies to this request; uses
// up one of its count.
SimSensor::Impl::ActiveFault* SimSensor::Impl::takeFault(const frames::Request& rq,
                                                         bool (*wanted)(Fault::Kind))
{
    const std::uint16_t command = rq.command;
    for (ActiveFault& a : faults) {
        const Fault& f = a.fault;
        if (f.count > 0 && a.left == 0)
            continue;
        if (f.command >= 0 && f.command != command)
            continue;
        if (f.subCode >= 0 && f.subCode != rq.subCode)
            continue;
        if (!wanted(f.kind))
            continue;
        if (f.kind == Fault::Kind::DropDataBlock && command != frames::kDataBlock)
            continue;
        if (a.skip > 0) {
            --a.skip;
            continue;
        }
        if (a.left > 0)
            --a.left;
        return &a;
    }
    return nullptr;
}

// How long an EEPROM write keeps the sensor busy.
double SimSensor::Impl::busyTime(const Fault& f)
{
    if (f.busy > 0)
        return f.busy;
    return kLeastBusy + (kMostBusy - kLeastBusy) * static_cast<double>(rng() % 1001) / 1000.0;
}

// The line of a sensor that dropped out comes back by itself: a new line,
// named by the link path, with the sensor's state kept.
void SimSensor::Impl::comeBack()
{
    openLine();
    assembler = frames::RequestAssembler();
    comesBackAt = -1;
    gone = false;
}

std::vector<std::uint8_t> SimSensor::Impl::mangle(const Fault& f, std::vector<std::uint8_t> reply)
{
    switch (f.kind) {
    case Fault::Kind::Silent:
    case Fault::Kind::DropDataBlock: return {};
    case Fault::Kind::WrongSync:
        if (reply.size() > 1)
            reply[1] = 0xAB;
        return reply;
    case Fault::Kind::Garbage: {
        std::vector<std::uint8_t> junk(f.length ? f.length : reply.size());
        randomFill(junk.data(), junk.size(), f.value);
        return junk;
    }
    case Fault::Kind::NoiseAhead:
    case Fault::Kind::NoiseAheadTorn: {
        std::vector<std::uint8_t> noisy(f.length ? f.length : kDefaultNoiseAhead);
        randomFill(noisy.data(), noisy.size(), f.value);
        noisy.insert(noisy.end(), reply.begin(), reply.end());
        return noisy;
    }
    case Fault::Kind::NoiseInside: {
        const std::size_t at = std::min(reply.size(), f.at ? f.at : reply.size() / 2);
        std::vector<std::uint8_t> noise(f.length ? f.length : kDefaultNoiseInside);
        randomFill(noise.data(), noise.size(), f.value);
        // The first noise byte never repeats the byte it pushes on: noise put
        // into a reply's start would otherwise now and then complete that
        // start, and the bytes behind it would be a well-formed reply.
        if (at < reply.size())
            while (noise[0] == reply[at])
                noise[0] = noise[0] == 0xFF ? 1 : noise[0] + 1;
        reply.insert(reply.begin() + static_cast<std::ptrdiff_t>(at), noise.begin(), noise.end());
        return reply;
    }
    case Fault::Kind::ShortReply:
        reply.resize(std::min(reply.size(), f.length ? f.length : reply.size() / 2));
        return reply;
    case Fault::Kind::LongReply: {
        const std::size_t keep = reply.size();
        reply.resize(keep + (f.length ? f.length : kDefaultLongExtra));
        randomFill(reply.data() + keep, reply.size() - keep, f.value);
        return reply;
    }
    default: return reply;
    }
}

// Noise bytes: every value, or `value` when it is one, but never 00 AA in a
// row (see Fault).
void SimSensor::Impl::randomFill(std::uint8_t* at, std::size_t n, int value)
{
    for (std::size_t i = 0; i < n; ++i) {
        at[i] = static_cast<std::uint8_t>(value >= 0 ? value : static_cast<int>(rng() % 256));
        if (i > 0 && at[i - 1] == frames::kSyncHigh && at[i] == frames::kReplySyncLow)
            at[i] = static_cast<std::uint8_t>(frames::kReplySyncLow + 1);
    }
}

// Hands every reply whose time has come to the line, in order.
void SimSensor::Impl::releaseDue(double now)
{
    bool any = false;
    while (!queue.empty() && queue.front().deadline <= now) {
        Pending& p = queue.front();
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
        replies.push_back({std::move(p.bytes), now, p.command});
        queue.pop_front();
        any = true;
    }
    if (any)
        changed.notify_all();
}

// A noise burst goes out only while the line is idle, so it falls between
// replies rather than inside one.
void SimSensor::Impl::maybeNoise(double now)
{
    if (!queue.empty() || !out.empty() || now < nextNoise)
        return;
    burst(Fault::Kind::Noise, kDefaultNoiseBurst, now, &nextNoise);
}

// A flood goes out whatever else the line carries, as a babbling device on
// the same line would.
void SimSensor::Impl::maybeFlood(double now)
{
    if (now < nextFlood)
        return;
    burst(Fault::Kind::Flood, kDefaultFloodBurst, now, &nextFlood);
}

// One burst of the first fault of `kind`; sets when the next may go.
void SimSensor::Impl::burst(Fault::Kind kind, std::size_t defaultLength, double now, double* next)
{
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->fault.kind != kind)
            continue;
        std::vector<std::uint8_t> bytes(it->fault.length ? it->fault.length : defaultLength);
        randomFill(bytes.data(), bytes.size(), it->fault.value);
        out.insert(out.end(), bytes.begin(), bytes.end());
        replies.push_back({std::move(bytes), now, -1});
        changed.notify_all();
        *next = now + it->fault.interval;
        if (it->fault.count > 0 && --it->left == 0)
            faults.erase(it);
        return;
    }
}

void SimSensor::Impl::writeOut()
{
    while (!out.empty()) {
        const ssize_t n = ::write(pty->masterFd(), out.data(), out.size());
        if (n <= 0)
            break;
        out.erase(out.begin(), out.begin() + n);
    }
    // Nobody has read the line for a long while (port closed): forget the oldest.
    if (out.size() > kOutputLimit)
        out.erase(out.begin(),
                  out.begin() + static_cast<std::ptrdiff_t>(out.size() - kOutputLimit));
}

void SimSensor::Impl::closeLine()
{
    // The name goes first: once the line is closed, the system may give its
    // device to another program's new line, which the name must never reach.
    if (!linkPath.empty())
        ::unlink(linkPath.c_str());
    pty->close();
    gone = true;
    queue.clear();
    out.clear();
    changed.notify_all();
}

SimSensor::SimSensor(const SimConfig& config) : impl_(std::make_unique<Impl>(config))
{
    impl_->thread = std::thread([this] { impl_->run(); });
}

SimSensor::~SimSensor()
{
    {
        std::lock_guard<std::mutex> lock(impl_->m);
        impl_->stopping = true;
    }
    impl_->wake();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

const std::string& SimSensor::devicePath() const
{
    return impl_->path;
}

void SimSensor::setBaud(int baud)
{
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->baud = std::max(baud, 0);
}

int SimSensor::baud() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->baud;
}

void SimSensor::setIdentity(const Identity& identity)
{
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->model.setIdentity(identity);
}

Identity SimSensor::identity() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->model.identity();
}

Bank SimSensor::ramBank(int bank) const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->model.ramBank(bank);
}

void SimSensor::setRamBank(int bank, const Bank& words)
{
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->model.setRamBank(bank, words);
}

Bank SimSensor::eepromBank(int bank) const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->model.eepromBank(bank);
}

void SimSensor::setEepromBank(int bank, const Bank& words)
{
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->model.setEepromBank(bank, words);
}

LiveState SimSensor::live() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->model.live();
}

LiveOverride SimSensor::liveOverride() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->model.liveOverride();
}

void SimSensor::setLive(const LiveOverride& live)
{
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->model.setLive(live);
}

Curve SimSensor::video() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->model.video();
}

Curve SimSensor::thresholdCurve() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->model.thresholdCurve();
}

void SimSensor::setThresholdCurve(const Curve& curve)
{
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->model.setThresholdCurve(curve);
}

bool SimSensor::calibrationMode() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->model.calibrationMode();
}

void SimSensor::restart()
{
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->model.restart();
}

void SimSensor::setFault(const Fault& fault)
{
    {
        std::lock_guard<std::mutex> lock(impl_->m);
        // A fresh noise fault starts with a burst as soon as the line is idle.
        if (fault.kind == Fault::Kind::Noise && !impl_->noiseActive())
            impl_->nextNoise = 0;
        if (fault.kind == Fault::Kind::Flood)
            impl_->nextFlood = 0;
        impl_->faults.push_back({fault, fault.count, fault.skip});
    }
    impl_->wake();
}

void SimSensor::clearFaults()
{
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->faults.clear();
}

void SimSensor::disappear()
{
    std::unique_lock<std::mutex> lock(impl_->m);
    if (impl_->gone)
        return;
    impl_->disappearRequested = true;
    impl_->wake();
    impl_->changed.wait(lock, [this] { return impl_->gone || impl_->stopping; });
}

void SimSensor::reappear()
{
    std::lock_guard<std::mutex> lock(impl_->m);
    if (!impl_->gone)
        return;
    impl_->comeBack();
    impl_->faults.erase(
        std::remove_if(impl_->faults.begin(), impl_->faults.end(),
                       [](const auto& a) { return a.fault.kind == Fault::Kind::Disappear; }),
        impl_->faults.end());
    impl_->disappearRequested = false;
    impl_->wake();
}

double SimSensor::serviceCpuSeconds() const
{
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(impl_->thread.native_handle(), &clock) != 0 ||
        clock_gettime(clock, &ts) != 0)
        return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool SimSensor::disappeared() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->gone;
}

std::vector<WireRecord> SimSensor::requests() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->requests;
}

std::vector<WireRecord> SimSensor::replies() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->replies;
}

void SimSensor::clearWire()
{
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->requests.clear();
    impl_->replies.clear();
}

std::size_t SimSensor::discardedBytes() const
{
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->assembler.discarded();
}

bool SimSensor::waitForRequests(std::size_t n, double timeoutSeconds) const
{
    std::unique_lock<std::mutex> lock(impl_->m);
    return impl_->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [&] { return impl_->requests.size() >= n; });
}

bool SimSensor::waitForReplies(std::size_t n, double timeoutSeconds) const
{
    std::unique_lock<std::mutex> lock(impl_->m);
    return impl_->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [&] { return impl_->replies.size() >= n; });
}

} // namespace karvo::sim
