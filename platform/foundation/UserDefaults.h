#pragma once
// The user-defaults store: values by key, kept in a private file under
// <home>/Library/Preferences/. Changes are written at the next turn of the run loop and by
// synchronize(); the whole store is written at once (temporary file, then rename). A file
// that does not read is set aside (renamed with a ".corrupt" suffix) and the store starts
// empty.
//
// Byte blobs: setData stores them as a tagged object {"$data": "<base64>"}; dataForKey reads
// them back. objectForKey returns the tagged object as it is (dataValue/bytesOf convert
// blobs kept inside arrays and dictionaries).
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {

class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
public:
    // The environment's store (an environment service).
    static UserDefaults& standard();
    static std::shared_ptr<UserDefaults> make();
    ~UserDefaults();

    // Null when absent.
    Value objectForKey(const std::string& key) const;
    // A null value removes the key.
    void setObject(const std::string& key, const Value& value);
    void removeObjectForKey(const std::string& key);
    bool hasKey(const std::string& key) const;

    // Tolerant readers (Value.h rules): empty text, 0 and false when absent.
    std::string stringForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const; // integer value of a text or number
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;

    void setData(const std::string& key, std::string_view bytes);
    std::optional<std::string> dataForKey(const std::string& key) const;
    // The tagged form of a blob, for blobs inside arrays and dictionaries, and back.
    static Value dataValue(std::string_view bytes);
    static std::optional<std::string> bytesOf(const Value& tagged);

    // Writes the store now. False when the file could not be written.
    bool synchronize();

    // The file the store lives in.
    std::string filePath() const;

private:
    UserDefaults() = default;
    void load();
    void changed();

    std::string m_path;
    Value m_store = Value::object();
    bool m_dirty = false;
    bool m_writeScheduled = false;
};

} // namespace pf
