#include "sample/SampleState.h"

#include "platform/foundation/Files.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace sample {

namespace {

constexpr int64_t kStateFirstNumber = 600000;

void stateCutTexts(pf::Value& v) {
    if (v.is_object() || v.is_array()) {
        for (auto& child : v) stateCutTexts(child);
    } else if (v.is_string() && v.get_ref<const std::string&>().size() > SampleState::kMaxText) {
        std::string text = v.get<std::string>();
        size_t cut = SampleState::kMaxText;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // whole characters
        text.resize(cut);
        v = std::move(text);
    }
}

// The lock beside the file: the file itself is replaced by every write, a lock on it would go
// with the old one.
std::optional<pf::FileDescriptor> stateLock(const std::string& file, std::string& error, bool& inUse) {
    const std::string path = file + ".lock";
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A folder that cannot be made is told as the lock's failure, just below.
    if (!folder.empty() && !pf::Files::isDirectory(folder.string()))
        (void)pf::Files::createDirectories(folder.string());
    pf::FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
        error = "the sample state " + file + " cannot be locked (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        inUse = errno == EWOULDBLOCK;
        error = inUse ? "the sample state " + file + " is in use by another program"
                      : "the sample state " + file + " cannot be locked (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    return fd;
}

const pf::Value& stateAt(const pf::Value& document, const std::string& group, const std::string& key) {
    return pf::member(pf::member(document, group), key);
}

} // namespace

std::unique_ptr<SampleState> SampleState::create() {
    return std::make_unique<SampleState>(Token{}, std::string(), pf::Value::object());
}

std::unique_ptr<SampleState> SampleState::open(const std::string& file, std::string& error, bool* inUse) {
    bool held = false;
    auto lock = stateLock(file, error, held);
    if (inUse) *inUse = held;
    if (!lock) return nullptr;
    // Only a program that died within a write leaves these: no other one writes here now.
    pf::Files::removeStaleTemporaries(file);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return std::make_unique<SampleState>(Token{}, file, pf::Value::object(), std::move(*lock));
    const auto size = std::filesystem::is_regular_file(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        error = "the sample state " + file + " is no regular file";
        return nullptr;
    }
    if (size > kMaxFileSize) {
        error = "the sample state " + file + " is bigger than 8 MB";
        return nullptr;
    }
    const auto text = pf::Files::readFile(file);
    auto document = text ? pf::parseJSON(*text) : std::nullopt;
    if (!document || !document->is_object()) {
        error = "the sample state " + file + " does not read as a JSON object";
        return nullptr;
    }
    return std::make_unique<SampleState>(Token{}, file, std::move(*document), std::move(*lock));
}

SampleState::SampleState(Token, std::string file, pf::Value document, pf::FileDescriptor lock)
    : m_file(std::move(file)), m_document(std::move(document)), m_lock(std::move(lock)) {}

template <typename Editor>
bool SampleState::change(Editor&& edit) {
    pf::Value next = m_document;
    const Edit outcome = edit(next);
    if (outcome == Edit::Refused) return false;
    if (outcome == Edit::Unchanged) return true;
    if (!m_file.empty() && !pf::Files::writeAtomic(m_file, pf::toJSON(next))) return false;
    m_document = std::move(next);
    return true;
}

pf::Value SampleState::list(const std::string& group, const std::string& key) const {
    std::lock_guard lock(m_mutex);
    const pf::Value& v = stateAt(m_document, group, key);
    return v.is_array() ? v : pf::Value::array();
}

size_t SampleState::count(const std::string& group, const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return pf::count(stateAt(m_document, group, key));
}

pf::Value SampleState::value(const std::string& group, const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return stateAt(m_document, group, key);
}

pf::Value SampleState::group(const std::string& group) const {
    std::lock_guard lock(m_mutex);
    const pf::Value& v = pf::member(m_document, group);
    return v.is_object() ? v : pf::Value::object();
}

std::optional<int64_t> SampleState::append(const std::string& group, const std::string& key, pf::Value entry,
                                           const std::string& idField) {
    std::lock_guard lock(m_mutex);
    stateCutTexts(entry);
    int64_t number = 0;
    const bool kept = change([&](pf::Value& doc) {
        if (!doc[group].is_object()) doc[group] = pf::Value::object();
        pf::Value& lists = doc[group];
        if (!lists.contains(key) && lists.size() >= kMaxKeys) return Edit::Refused;
        if (!idField.empty()) {
            number = std::max(pf::integerAt(doc, "lastNumber"), kStateFirstNumber) + 1;
            doc["lastNumber"] = number;
            entry[idField] = number;
        }
        pf::Value& list = lists[key];
        if (!list.is_array()) list = pf::Value::array();
        list.push_back(std::move(entry));
        if (list.size() > kMaxListEntries) list.erase(list.begin());
        return Edit::Changed;
    });
    if (!kept) return std::nullopt;
    return number;
}

std::optional<size_t> SampleState::remove(const std::string& group, const std::string& key, const std::string& field,
                                          const std::string& value) {
    std::lock_guard lock(m_mutex);
    size_t removed = 0;
    const bool kept = change([&](pf::Value& doc) {
        if (!pf::member(doc, group).is_object()) return Edit::Unchanged;
        for (auto& [name, list] : doc[group].items()) {
            if ((!key.empty() && name != key) || !list.is_array()) continue;
            pf::Value rest = pf::Value::array();
            for (auto& e : list) {
                if (pf::textAt(e, field) == value) {
                    ++removed;
                } else {
                    rest.push_back(std::move(e));
                }
            }
            list = std::move(rest);
        }
        return removed > 0 ? Edit::Changed : Edit::Unchanged;
    });
    if (!kept) return std::nullopt;
    return removed;
}

bool SampleState::set(const std::string& group, const std::string& key, pf::Value value) {
    std::lock_guard lock(m_mutex);
    stateCutTexts(value);
    return change([&](pf::Value& doc) {
        if (!doc[group].is_object()) doc[group] = pf::Value::object();
        pf::Value& values = doc[group];
        if (value.is_null()) return values.erase(key) > 0 ? Edit::Changed : Edit::Unchanged;
        if (!values.contains(key) && values.size() >= kMaxKeys) return Edit::Refused;
        values[key] = std::move(value);
        return Edit::Changed;
    });
}

} // namespace sample
