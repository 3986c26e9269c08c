// Port numbers that stay with their devices while adapters come and go.
#include "platform/serial.h"

#include <algorithm>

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
