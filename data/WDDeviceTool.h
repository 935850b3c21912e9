#pragma once
// The phone model name and the device's address, sent when an account is created.
#include <string>
#include <vector>

class WDDeviceTool {
public:
    // By the main screen's size in points: 320 x 480 "iPhone4", other 320 widths "iPhone5",
    // 375 "iPhone6", 414 "iPhone6Plus", any other "iPhone".
    static std::string iPhonesModel();

    // The dotted IPv4 address of the interface "en0" (the last such entry), or
    // "an error occurred when obtaining ip address".
    static std::string ipAddress();

    struct NetworkInterface {
        std::string name;
        bool isIPv4 = false;
        std::string address; // dotted form for IPv4
    };
    // The choice ipAddress makes, over a given interface list.
    static std::string ipAddressIn(const std::vector<NetworkInterface>& interfaces);
};
