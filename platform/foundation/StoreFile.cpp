/*
 * Reads a store's JSON object from disk for readStoreFile, which first clears leftover temporary
 * files and then asks readOrSetAside for the contents. A missing file or one set aside after a bad
 * parse yields an empty object. Unreadable or unmovable files yield nullopt and stay untouched.
 * The caller's reportedUnreadable flag keeps that case logged once per run of failures.
 */
#include "platform/foundation/StoreFile.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>
#include <string>

namespace pf {

namespace {

std::optional<Value> readOrSetAside(const std::string& path, const std::string& name, std::string& problem) {
    FileContents file = Files::readContents(path);
    if (file.status == FileContents::Status::Unreadable) {
        problem = "could not be read (" + file.reason + ")";
        return std::nullopt;
    }
    // No file yet is an ordinary first start, so it gives an empty store with no log entry.
    if (file.status == FileContents::Status::Missing) return Value::object();
    std::optional<Value> parsed = parseJSON(file.bytes);
    // JSON that parses to something other than an object, such as "[1]", is treated like a parse
    // failure and moved aside.
    if (parsed && parsed->is_object()) return parsed;
    if (auto aside = Files::setAside(path, "corrupt")) {
        devLog(name + " did not parse; set aside as " + *aside);
        return Value::object();
    }
    problem = "did not parse and could not be set aside";
    return std::nullopt;
}

} // namespace

std::optional<Value> readStoreFile(const std::string& path, const std::string& name, bool& reportedUnreadable) {
    // Leftover temporaries are cleared before reading, so a half-finished write never stands
    // beside the real file.
    if (int removed = Files::removeStaleTemporaries(path)) {
        devLog(name + ": removed " + std::to_string(removed) + " temporary file(s) left by an unfinished write");
    }
    std::string problem;
    std::optional<Value> stored = readOrSetAside(path, name, problem);
    // Logs only on the first failure in a row: failure, failure, success, failure logs twice,
    // because the success clears the flag.
    if (!stored && !reportedUnreadable) devLog(name + " " + problem + "; the file is kept and read again later");
    reportedUnreadable = !stored;
    return stored;
}

} // namespace pf
