/*
 * Keeps secrets by key in a JSON value read lazily from a file under the library folder. Every
 * reader and writer first calls loaded(), which retries reading the file until it succeeds. A
 * change is applied to a copy, that copy is written atomically, and memory takes it only after the
 * write succeeds.
 */
#include "platform/foundation/SecretStore.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StoreFile.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace pf {

SecretStore& SecretStore::shared() { return *Environment::current().service<SecretStore>(); }

std::shared_ptr<SecretStore> SecretStore::create() {
    auto made = std::make_shared<SecretStore>(Token{});
    made->m_path = Paths::join(Paths::join(Paths::library(), "Keychain"), "secrets.json");
    // Result ignored: if this first read fails, each later access tries again.
    made->loaded();
    return made;
}

bool SecretStore::loaded() const {
    if (m_loaded) return true;
    std::optional<Value> stored = readStoreFile(m_path, "Secret store", m_reportedUnreadable);
    if (!stored) return false;
    m_store = std::move(*stored);
    m_loaded = true;
    return true;
}

bool SecretStore::write(const Value& store) const { return Files::writeAtomic(m_path, toJSON(store)); }

std::string SecretStore::filePath() const { return m_path; }

std::optional<std::string> SecretStore::get(const std::string& key) const {
    if (!loaded()) return std::nullopt;
    const Value& v = member(m_store, key);
    // A value under the key that is not a string answers nothing, as an absent key does.
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

bool SecretStore::has(const std::string& key) const { return get(key).has_value(); }

bool SecretStore::set(const std::string& key, const std::string& secret) {
    if (!loaded()) return false;
    // Work on a copy so a failed write leaves m_store unchanged.
    Value next = m_store;
    next[key] = secret;
    if (!write(next)) return false;
    m_store = std::move(next);
    return true;
}

bool SecretStore::remove(const std::string& key) {
    if (!loaded()) return false;
    // Removing an absent key writes nothing and still succeeds.
    if (!m_store.contains(key)) return true;
    Value next = m_store;
    next.erase(key);
    if (!write(next)) return false;
    m_store = std::move(next);
    return true;
}

} // namespace pf
