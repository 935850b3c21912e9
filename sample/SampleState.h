#pragma once
// What users send to the sample server, kept for the run: a JSON document of lists and
// counters by group and key ("comments" of an item, "replies" of a topic, "votes" of a
// vote...). With a file it starts from that file and writes it, atomically, after every
// change; a change whose write fails is not kept. The file is held by one program for the
// run: a lock beside it ("FILE.lock") keeps a second from writing over the first's changes.
// Safe to use from the server's threads.
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace sample {

class SampleState {
    struct Token {
        explicit Token() = default;
    };

public:
    // Most entries a list keeps (the oldest go first) and longest text stored, so that no
    // client can make the server hold or write without end.
    static constexpr size_t kMaxListEntries = 500;
    static constexpr size_t kMaxKeys = 2000;
    static constexpr size_t kMaxText = 4000;
    static constexpr uint64_t kMaxFileSize = 8u << 20;

    // State for this run only.
    static std::unique_ptr<SampleState> create();
    // State kept in file: read from it when it is there, after removing the temporary files
    // an unfinished write left; nullptr and why when it is there but is no regular file, too
    // big or no JSON object, or when another program holds it (inUse is then set).
    [[nodiscard]] static std::unique_ptr<SampleState> open(const std::string& file, std::string& error,
                                                           bool* inUse = nullptr);

    explicit SampleState(Token, std::string file, pf::Value document, pf::FileDescriptor lock = {});

    // The entries appended under group and key, oldest first.
    pf::Value list(const std::string& group, const std::string& key) const;
    size_t count(const std::string& group, const std::string& key) const;
    // The value set under group and key (null when none).
    pf::Value value(const std::string& group, const std::string& key) const;
    // Every key and value of group (an empty object when none).
    pf::Value group(const std::string& group) const;

    // Appends entry (its texts cut to kMaxText), giving it the next number under idField when
    // idField is not empty; the number (or 0), nullopt when the change cannot be written.
    [[nodiscard]] std::optional<int64_t> append(const std::string& group, const std::string& key, pf::Value entry,
                                                const std::string& idField = "");
    // Removes the entries under group and key (every key when key is "") whose field equals
    // value; how many, nullopt when the change cannot be written.
    [[nodiscard]] std::optional<size_t> remove(const std::string& group, const std::string& key,
                                               const std::string& field, const std::string& value);
    // Sets (null removes) the value under group and key; false when it cannot be written.
    [[nodiscard]] bool set(const std::string& group, const std::string& key, pf::Value value);

private:
    enum class Edit { Unchanged, Changed, Refused };
    // Applies edit to a copy and keeps the copy once it is written; false when refused or
    // not written.
    template <typename Editor>
    bool change(Editor&& edit);

    mutable std::mutex m_mutex;
    std::string m_file; // "" = not kept
    pf::Value m_document;
    pf::FileDescriptor m_lock; // held for the run (flock), released with it
};

} // namespace sample
