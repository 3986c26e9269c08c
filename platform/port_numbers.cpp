// Port numbers that stay with their devices while adapters come and go,
// also when an adapter comes back under another device name.
#include "platform/serial.h"
#include "platform/network_address.h"

#include <algorithm>
#include <map>

std::vector<PortEntry> NumberPorts(const std::vector<PortEntry>& numbered,
                                   const std::vector<SystemPort>& present)
{
    auto findPresent = [&present](const std::string& device) {
        return std::find_if(present.begin(), present.end(),
                            [&device](const SystemPort& p) { return p.device == device; });
    };

    std::vector<PortEntry> table;
    int highest = 0;
    for (const PortEntry& entry : numbered) {
        const auto now = findPresent(entry.device);
        table.push_back({entry.number, entry.device,
                         now == present.end() ? std::string(kPortNotConnected) : now->description});
        highest = std::max(highest, entry.number);
    }

    std::vector<SystemPort> fresh;
    for (const SystemPort& port : present) {
        const bool known =
            std::any_of(numbered.begin(), numbered.end(),
                        [&port](const PortEntry& e) { return e.device == port.device; });
        if (!known)
            fresh.push_back(port);
    }
    std::stable_sort(fresh.begin(), fresh.end(), [](const SystemPort& a, const SystemPort& b) {
        if (a.usbAdapter != b.usbAdapter)
            return a.usbAdapter;
        return a.device < b.device;
    });
    for (const SystemPort& port : fresh)
        table.push_back({++highest, port.device, port.description});
    return table;
}

ReturnedPort FindReturnedDevice(const ComDevice& lost, const std::vector<PortEntry>& table,
                                const std::vector<ComDevice>& present, bool atOwnPath)
{
    std::string now;
    if (!lost.serialNumber.empty()) {
        const auto found =
            std::find_if(present.begin(), present.end(), [&lost](const ComDevice& d) {
                return d.serialNumber == lost.serialNumber;
            });
        if (found != present.end())
            now = found->path;
    }
    if (now.empty() && atOwnPath)
        now = lost.path;
    if (now.empty())
        return {};

    auto naming = [&table](const std::string& device) {
        return std::find_if(table.begin(), table.end(),
                            [&device](const PortEntry& e) { return e.device == device; });
    };
    const auto entry = naming(now);
    if (entry != table.end())
        return {entry->number, now, false};
    // A name the table lacks: the list was given by hand (KARVO_PORTS), and
    // the adapter it named came back under another device name.
    const auto before = naming(lost.path);
    if (before != table.end())
        return {before->number, now, true};
    return {};
}

namespace {

// Device names given by hand, each with the name its device has now.
std::map<std::string, std::string>& renamedDevices()
{
    static std::map<std::string, std::string> renamed;
    return renamed;
}

} // namespace

void FollowRenamedDevice(const std::string& named, const std::string& now)
{
    auto& renamed = renamedDevices();
    for (auto& [given, current] : renamed)
        if (current == named) {
            current = now;
            return;
        }
    renamed[named] = now;
}

std::vector<PortEntry> WithRenamedDevices(std::vector<PortEntry> table)
{
    const auto& renamed = renamedDevices();
    for (PortEntry& entry : table) {
        const auto it = renamed.find(entry.device);
        if (it != renamed.end())
            entry.device = it->second;
    }
    return table;
}

void ForgetRenamedDevices()
{
    renamedDevices().clear();
}

std::vector<std::string> SplitPortList(const std::string& list, char separator)
{
    std::vector<std::string> devices;
    std::size_t at = 0;
    while (at <= list.size()) {
        // A network port's name runs past its own colons, to the end of its
        // port number; the separator comes after it.
        const std::size_t nameEnd = NetworkPortNameEnd(list, at);
        std::size_t end = list.find(separator, nameEnd);
        if (end == std::string::npos)
            end = list.size();
        if (end > at)
            devices.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return devices;
}
