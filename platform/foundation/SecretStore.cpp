#include "platform/foundation/SecretStore.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace pf {

SecretStore& SecretStore::shared() { return *Environment::current().service<SecretStore>(); }

std::shared_ptr<SecretStore> SecretStore::create() {
    auto made = std::make_shared<SecretStore>(Token{});
    made->m_path = Paths::join(Paths::join(Paths::library(), "Keychain"), "secrets.json");
    made->loaded();
    return made;
}

bool SecretStore::loaded() const {
    if (m_loaded) return true;
    auto keep = [this](const std::string& why) {
        if (!m_reportedUnreadable) devLog("Secret store " + why + "; the file is kept and read again later");
        m_reportedUnreadable = true;
        return false;
    };
    FileContents file = Files::readContents(m_path);
    if (file.status == FileContents::Status::Unreadable) return keep("could not be read (" + file.reason + ")");
    m_store = Value::object();
    if (file.status == FileContents::Status::Read) {
        std::optional<Value> parsed = parseJSON(file.bytes);
        if (parsed && parsed->is_object()) {
            m_store = std::move(*parsed);
        } else if (auto aside = Files::setAside(m_path, "corrupt")) {
            devLog("Secret store did not parse; set aside as " + *aside);
        } else {
            return keep("did not parse and could not be set aside");
        }
    }
    m_loaded = true;
    m_reportedUnreadable = false;
    return true;
}

bool SecretStore::write(const Value& store) const { return Files::writeAtomic(m_path, toJSON(store)); }

std::string SecretStore::filePath() const { return m_path; }

std::optional<std::string> SecretStore::get(const std::string& key) const {
    if (!loaded()) return std::nullopt;
    const Value& v = member(m_store, key);
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

bool SecretStore::has(const std::string& key) const { return get(key).has_value(); }

bool SecretStore::set(const std::string& key, const std::string& secret) {
    if (!loaded()) return false;
    Value next = m_store;
    next[key] = secret;
    if (!write(next)) return false;
    m_store = std::move(next);
    return true;
}

bool SecretStore::remove(const std::string& key) {
    if (!loaded()) return false;
    if (!m_store.contains(key)) return true;
    Value next = m_store;
    next.erase(key);
    if (!write(next)) return false;
    m_store = std::move(next);
    return true;
}

} // namespace pf
