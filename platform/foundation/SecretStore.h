#pragma once
// The secret store: passwords and outside tokens by key, kept apart from user defaults in a
// private file (0600) under <home>/Library/Keychain/. Every change is written at once,
// atomically, and is made in memory only once written. A file read whole that does not
// parse is set aside (as user defaults sets its file aside) and the store starts empty. A
// file that is there but cannot be read is kept and reported: the store reads it again at
// each access, answers nothing from it and refuses every change until it has read it.
#include "platform/foundation/Value.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pf {

class SecretStore {
    struct Token {
        explicit Token() = default;
    };

public:
    static SecretStore& shared();
    static std::shared_ptr<SecretStore> create();
    explicit SecretStore(Token) {}

    std::optional<std::string> get(const std::string& key) const;
    // False when the store could not be written: nothing changed, the caller still holds
    // the only copy.
    [[nodiscard]] bool set(const std::string& key, const std::string& secret);
    [[nodiscard]] bool remove(const std::string& key);
    bool has(const std::string& key) const;

    std::string filePath() const;

private:
    // Reads the file when it has not been read yet; false while it is there and unreadable.
    bool loaded() const;
    [[nodiscard]] bool write(const Value& store) const;

    std::string m_path;
    // Read lazily while the file cannot be read, from const readers too.
    mutable Value m_store = Value::object();
    mutable bool m_loaded = false;
    mutable bool m_reportedUnreadable = false;
};

} // namespace pf
