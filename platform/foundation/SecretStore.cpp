#include "platform/foundation/SecretStore.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <cstdio>

namespace pf {

SecretStore& SecretStore::shared() { return *Environment::current().service<SecretStore>(); }

std::shared_ptr<SecretStore> SecretStore::make() {
    std::shared_ptr<SecretStore> made(new SecretStore());
    made->m_path = Paths::join(Paths::join(Paths::library(), "Keychain"), "secrets.json");
    made->load();
    return made;
}

void SecretStore::load() {
    m_store = Value::object();
    if (!Files::exists(m_path)) return;
    auto bytes = Files::readFile(m_path);
    auto parsed = bytes ? parseJSON(*bytes) : std::nullopt;
    if (parsed && parsed->is_object()) {
        m_store = std::move(*parsed);
        return;
    }
    std::rename(m_path.c_str(), (m_path + ".corrupt").c_str());
    devLog("Secret store did not read; set aside");
}

bool SecretStore::save() { return Files::writeAtomic(m_path, toJSON(m_store)); }

std::string SecretStore::filePath() const { return m_path; }

std::optional<std::string> SecretStore::get(const std::string& key) const {
    const Value& v = member(m_store, key);
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

bool SecretStore::has(const std::string& key) const { return member(m_store, key).is_string(); }

bool SecretStore::set(const std::string& key, const std::string& secret) {
    m_store[key] = secret;
    return save();
}

bool SecretStore::remove(const std::string& key) {
    if (m_store.erase(key) == 0) return true;
    return save();
}

} // namespace pf
