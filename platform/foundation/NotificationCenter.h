#pragma once
// The default notification centre: observers by name, optionally filtered by the posting
// object, posts delivered synchronously. Observers are held weakly: one that is gone is
// skipped and forgotten.
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pf {

struct Notification {
    std::string name;
    const void* sender = nullptr; // identity of the posting object, for observer filters
    Value object;                 // a value carried as the notification's object
    Value userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Observes `name` (empty: every name) from `sender` (nullptr: any sender).
    void addObserver(const std::shared_ptr<const void>& observer, const std::string& name, Handler handler,
                     const void* sender = nullptr);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);

    void post(const Notification& n);
    void post(const std::string& name, Value userInfo = Value(), const void* sender = nullptr);

    size_t observerCount(const std::string& name) const;

private:
    struct Entry {
        std::weak_ptr<const void> observer;
        const void* identity;
        std::string name;
        const void* sender;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> m_entries;
};

} // namespace pf
