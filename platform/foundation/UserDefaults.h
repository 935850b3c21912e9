#pragma once
// The user-defaults store: values by key, kept in a private file under
// <home>/Library/Preferences/. Changes are written after the turn they were made in, on a
// worker so a frame never waits for the disk, and by synchronize(), which waits for its
// write; the whole store is written at once (temporary file, then rename). One write is under
// way at a time: changes made meanwhile are written after it, together, as the store is then,
// so a store changed every turn is never more than one write behind, and going waits for that
// one write and the last state. A file
// read whole that does not parse is set aside (renamed "<file>.corrupt", or ".corrupt-2"
// and on when that name is taken) and the store starts empty. A file that is there but
// cannot be read is kept and reported: the store answers what was set since, writes nothing
// over the file, and reads it again at the next access or write, with those changes on top.
//
// Byte blobs: setData stores them as a tagged object {"$data": "<base64>"}; dataForKey reads
// them back. objectForKey returns the tagged object as it is (dataValue/bytesOf convert
// blobs kept inside arrays and dictionaries).
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace pf {

class FileWriteQueue;

class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
    struct Token {
        explicit Token() = default;
    };

public:
    // The environment's store (an environment service).
    static UserDefaults& standard();
    static std::shared_ptr<UserDefaults> create();
    explicit UserDefaults(Token);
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

    // Writes the store now. False when the file could not be written, or could not be read
    // and so was left alone.
    [[nodiscard]] bool synchronize();

    // The file the store lives in.
    std::string filePath() const;

private:
    // Hands the store to the worker; with `wait`, whether it was written, else true.
    bool write(bool wait);
    // The worker's outcome of a write, on the main thread, in the order they were given.
    void written(uint64_t changes, bool ok, bool waited);
    bool dirty() const { return m_written != m_changes; }
    // Reads the file when it has not been read yet; false while it is there and unreadable.
    bool loaded() const;
    void changed();
    // A write on a later turn, of the state then.
    void scheduleWrite();

    std::string m_path;
    // Read lazily while the file cannot be read, from const readers too.
    mutable Value m_store = Value::object();
    mutable bool m_loaded = false;
    mutable bool m_reportedUnreadable = false;
    mutable std::set<std::string> m_removedUnread; // removed before the file could be read
    uint64_t m_changes = 0;                        // changes made so far
    uint64_t m_handedOver = 0;                     // changes included in the latest write given to the worker
    uint64_t m_written = 0;                        // changes included in the latest write that reached the disk
    bool m_lastWriteOk = false;
    bool m_going = false;
    bool m_writeScheduled = false;
    bool m_writing = false;                   // a write given to the worker and not yet told
    std::unique_ptr<FileWriteQueue> m_writer; // made with the first write
};

} // namespace pf
