#pragma once
// The secret store: passwords and outside tokens by key, kept apart from user defaults in a
// private file (0600) under <home>/Library/Keychain/. Every change is written at once,
// atomically. A file that does not read is set aside and the store starts empty.
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>

namespace pf {

class SecretStore {
public:
    static SecretStore& shared();
    static std::shared_ptr<SecretStore> make();

    std::optional<std::string> get(const std::string& key) const;
    // False when the store could not be written (the value is kept in memory anyway).
    bool set(const std::string& key, const std::string& secret);
    bool remove(const std::string& key);
    bool has(const std::string& key) const;

    std::string filePath() const;

private:
    SecretStore() = default;
    void load();
    bool save();

    std::string m_path;
    Value m_store = Value::object();
};

} // namespace pf
