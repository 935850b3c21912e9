#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>

namespace pf {

namespace {
constexpr const char* kDataTag = "$data";

// Reads a store file: an object, or nullopt when the file is there but does not read. A file
// that does not read is renamed aside so that the next write cannot destroy what is left.
std::optional<Value> readStore(const std::string& path, bool& setAside) {
    setAside = false;
    if (!Files::exists(path)) return Value::object();
    auto bytes = Files::readFile(path);
    std::optional<Value> parsed = bytes ? parseJSON(*bytes) : std::nullopt;
    if (parsed && parsed->is_object()) return parsed;
    std::rename(path.c_str(), (path + ".corrupt").c_str());
    setAside = true;
    return std::nullopt;
}
} // namespace

UserDefaults& UserDefaults::standard() { return *Environment::current().service<UserDefaults>(); }

std::shared_ptr<UserDefaults> UserDefaults::make() {
    std::shared_ptr<UserDefaults> made(new UserDefaults());
    made->m_path = Paths::join(Paths::join(Paths::library(), "Preferences"), "defaults.json");
    made->load();
    return made;
}

UserDefaults::~UserDefaults() {
    if (m_dirty) synchronize();
}

void UserDefaults::load() {
    bool setAside = false;
    auto store = readStore(m_path, setAside);
    m_store = store ? std::move(*store) : Value::object();
    if (setAside) devLog("User defaults did not read; set aside as " + m_path + ".corrupt");
}

std::string UserDefaults::filePath() const { return m_path; }

Value UserDefaults::objectForKey(const std::string& key) const { return member(m_store, key); }

void UserDefaults::setObject(const std::string& key, const Value& value) {
    if (value.is_null() || value.is_discarded()) {
        removeObjectForKey(key);
        return;
    }
    m_store[key] = value;
    changed();
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    if (m_store.erase(key) > 0) changed();
}

bool UserDefaults::hasKey(const std::string& key) const { return has(m_store, key); }

std::string UserDefaults::stringForKey(const std::string& key) const { return text(member(m_store, key)); }

int64_t UserDefaults::integerForKey(const std::string& key) const { return integer(member(m_store, key)); }

double UserDefaults::doubleForKey(const std::string& key) const { return number(member(m_store, key)); }

bool UserDefaults::boolForKey(const std::string& key) const { return boolean(member(m_store, key)); }

Value UserDefaults::dataValue(std::string_view bytes) { return Value{{kDataTag, base64Encode(bytes)}}; }

std::optional<std::string> UserDefaults::bytesOf(const Value& tagged) {
    const Value& encoded = member(tagged, kDataTag);
    if (!encoded.is_string()) return std::nullopt;
    return base64Decode(encoded.get_ref<const std::string&>());
}

void UserDefaults::setData(const std::string& key, std::string_view bytes) { setObject(key, dataValue(bytes)); }

std::optional<std::string> UserDefaults::dataForKey(const std::string& key) const {
    return bytesOf(member(m_store, key));
}

bool UserDefaults::synchronize() {
    if (m_path.empty()) return false;
    bool ok = Files::writeAtomic(m_path, toJSON(m_store));
    if (ok) m_dirty = false;
    return ok;
}

void UserDefaults::changed() {
    m_dirty = true;
    if (m_writeScheduled || !Environment::exists()) return;
    m_writeScheduled = true;
    std::weak_ptr<UserDefaults> weak = weak_from_this();
    Environment::current().runLoop().post([weak] {
        if (auto self = weak.lock()) {
            self->m_writeScheduled = false;
            if (self->m_dirty) self->synchronize();
        }
    });
}

} // namespace pf
