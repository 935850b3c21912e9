/*
 * Keeps a flat list of observer entries, each holding a weak reference to the observer, its raw
 * address for removal, a name and sender filter, and a shared handler. Posting first drops entries
 * whose observer is gone, then walks a copy of the list, so handlers can add or remove observers
 * during delivery. The shared handler box tells whether a copied entry is still registered.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/Environment.h"

#include <algorithm>

namespace pf {

NotificationCenter& NotificationCenter::defaultCenter() { return Environment::current().notifications(); }

void NotificationCenter::addObserver(const std::shared_ptr<const void>& observer, const std::string& name,
                                     Handler handler, const void* sender) {
    // The raw address is kept beside the weak pointer so that removeObserver can still match by
    // address after the observer has died. The handler is boxed in a shared_ptr so that its
    // address identifies this one registration across copies of the list.
    m_entries.push_back(Entry{observer, observer.get(), name, sender, std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::removeObserver(const void* observer) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.identity == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.identity == observer && e.name == name; });
}

void NotificationCenter::post(const Notification& n) {
    std::erase_if(m_entries, [](const Entry& e) { return e.observer.expired(); });
    // Handlers may add or remove observers while we deliver: deliver to a snapshot, and
    // skip entries removed meanwhile.
    auto snapshot = m_entries;
    for (const auto& e : snapshot) {
        if (!e.name.empty() && e.name != n.name) continue;
        if (e.sender && e.sender != n.sender) continue;
        auto alive = e.observer.lock();
        if (!alive) continue;
        bool stillThere =
            std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& x) { return x.handler == e.handler; });
        if (stillThere && *e.handler) (*e.handler)(n);
    }
}

void NotificationCenter::post(const std::string& name, Value userInfo, const void* sender) {
    Notification n;
    n.name = name;
    n.sender = sender;
    n.userInfo = std::move(userInfo);
    post(n);
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    // Only exact name matches count, so an observer of every name (an empty name) is not counted
    // for a given name.
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                             [&](const Entry& e) { return !e.observer.expired() && e.name == name; }));
}

} // namespace pf
