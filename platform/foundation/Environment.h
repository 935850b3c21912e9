#pragma once
// All process-wide state lives in one Environment: clock and run loop, notification centre,
// device, configuration, the app home, and the shared services and managers. The program
// makes one; every test makes a fresh one; nothing global outlives it.
#include "platform/foundation/Device.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pf {

class Clock;
class RunLoop;
class NotificationCenter;

struct EnvironmentOptions {
    bool virtualClock = false;
    double virtualStart = 1797242400.0; // 2026-12-14 10:00:00 UTC
    std::string home;                   // the private app home (Documents, Library, tmp)
    Device device;
    std::string locale; // the device's locale ("en_US"); empty: "zh_CN"
    Value config;       // the loaded configuration
};

class Environment {
public:
    explicit Environment(EnvironmentOptions options);
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // The environment alive now. Aborts when there is none: every caller runs inside one.
    static Environment& current();
    static bool exists();
    // Whether the environment alive now was made on this thread, the only one that touches it
    // (any thread may ask).
    static bool existsOnThisThread();

    Clock& clock() { return *m_clock; }
    RunLoop& runLoop() { return *m_runLoop; }
    NotificationCenter& notifications() { return *m_notifications; }
    Device& device() { return m_options.device; }
    const std::string& locale() const { return m_options.locale; }
    void setLocale(std::string id) { m_options.locale = std::move(id); }
    const Value& config() const { return m_options.config; }
    Value& mutableConfig() { return m_options.config; }
    const std::string& home() const { return m_options.home; }
    // The first refusal of a write under the home for lack of space or rights, kept from
    // then on: why ("the disk is full"), empty until one came. A worker's refusal is handed
    // to the main thread, which notes it (Files::RefusalCatch).
    void noteWriteRefused(const std::string& reason);
    const std::string& writeRefused() const { return m_writeRefused; }
    double now() const;

    // A shared object created on first use under `key` and kept until the environment ends
    // (managers "created once on first use"). Destroyed in reverse order.
    template <class T, class Factory>
    std::shared_ptr<T> shared(const std::string& key, Factory&& factory) {
        auto it = m_shared.find(key);
        if (it != m_shared.end()) return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> made = factory();
        m_shared.emplace(key, made);
        m_order.push_back(key);
        return made;
    }
    // Same, keyed by type, made with T::create().
    template <class T>
    std::shared_ptr<T> service() {
        // Asked for every turn by some: found by the type's own number once it was found by name.
        const size_t slot = typeSlot<T>();
        if (slot < m_bySlot.size() && m_bySlot[slot]) return std::static_pointer_cast<T>(*m_bySlot[slot]);
        const std::string key = std::string("type:") + typeid(T).name();
        std::shared_ptr<T> found = shared<T>(key, [] { return T::create(); });
        remember(slot, key);
        return found;
    }
    // Replaces (or installs) a shared object, e.g. a stand-in a test scripts.
    void setShared(const std::string& key, std::shared_ptr<void> object);
    template <class T>
    void setService(std::shared_ptr<T> object) {
        setShared(std::string("type:") + typeid(T).name(), std::move(object));
    }

private:
    static size_t nextTypeSlot();
    template <class T>
    static size_t typeSlot() {
        static const size_t slot = nextTypeSlot();
        return slot;
    }
    void remember(size_t slot, const std::string& key);

    EnvironmentOptions m_options;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<RunLoop> m_runLoop;
    std::unique_ptr<NotificationCenter> m_notifications;
    std::unordered_map<std::string, std::shared_ptr<void>> m_shared;
    std::vector<std::string> m_order;
    // The entries of m_shared by type number: its nodes stay put until erased, which only
    // teardown does, and teardown keeps none here.
    std::vector<std::shared_ptr<void>*> m_bySlot;
    bool m_endingShared = false;
    std::string m_writeRefused;
};

// Whether the running device is a tablet: many layouts choose by it.
inline bool isPad() { return Environment::current().device().isPad(); }

} // namespace pf
