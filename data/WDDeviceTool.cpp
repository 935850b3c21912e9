#include "data/WDDeviceTool.h"

#include "platform/foundation/Environment.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {
const char* const kNoAddress = "an error occurred when obtaining ip address";
}

std::string WDDeviceTool::iPhonesModel() {
    const pf::Device& device = pf::Environment::current().device();
    const double width = device.screenWidth;
    const double height = device.screenHeight;
    if (width == 320) return height == 480 ? "iPhone4" : "iPhone5";
    if (width == 375) return "iPhone6";
    if (width == 414) return "iPhone6Plus";
    return "iPhone";
}

std::string WDDeviceTool::ipAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return kNoAddress;
    std::vector<NetworkInterface> interfaces;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        NetworkInterface item;
        item.name = entry->ifa_name ? entry->ifa_name : "";
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
                item.isIPv4 = true;
                item.address = text;
            }
        }
        interfaces.push_back(std::move(item));
    }
    freeifaddrs(list);
    return ipAddressIn(interfaces);
}

std::string WDDeviceTool::ipAddressIn(const std::vector<NetworkInterface>& interfaces) {
    std::string found = kNoAddress;
    for (const NetworkInterface& item : interfaces) {
        if (item.isIPv4 && item.name == "en0") found = item.address;
    }
    return found;
}
