#pragma once
// The network-availability monitor. There is no radio here: the status is settable (the
// program and tests set it) and starts as Wi-Fi. A change posts
// kReachabilityChangedNotification.
#include <memory>

namespace pf {

enum class NetworkStatus { None, WiFi, Cellular };

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability {
    struct Token {
        explicit Token() = default;
    };

public:
    static Reachability& shared();
    static std::shared_ptr<Reachability> create();
    explicit Reachability(Token) {}

    NetworkStatus status() const { return m_status; }
    void setStatus(NetworkStatus status);
    bool isReachable() const { return m_status != NetworkStatus::None; }
    bool isCellular() const { return m_status == NetworkStatus::Cellular; }
    bool isWiFi() const { return m_status == NetworkStatus::WiFi; }

private:
    NetworkStatus m_status = NetworkStatus::WiFi;
};

} // namespace pf
