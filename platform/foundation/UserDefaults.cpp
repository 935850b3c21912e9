#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileWriteQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StoreFile.h"

#include <algorithm>
#include <utility>

namespace pf {

namespace {
constexpr const char* kDataTag = "$data";
} // namespace

UserDefaults& UserDefaults::standard() { return *Environment::current().service<UserDefaults>(); }

std::shared_ptr<UserDefaults> UserDefaults::create() {
    auto made = std::make_shared<UserDefaults>(Token{});
    made->m_path = Paths::join(Paths::join(Paths::library(), "Preferences"), "defaults.json");
    made->loaded();
    return made;
}

UserDefaults::UserDefaults(Token) {}

UserDefaults::~UserDefaults() {
    // No new try at reading here: the environment may be going, its log too, so a failed
    // write has nobody left to tell. The worker's writes are waited for first: what they
    // wrote is not written again.
    m_going = true;
    if (m_writer) m_writer->flush();
    if (dirty() && m_loaded) (void)synchronize();
}

bool UserDefaults::loaded() const {
    if (m_loaded) return true;
    std::optional<Value> read = readStoreFile(m_path, "User defaults", m_reportedUnreadable);
    if (!read) return false;
    Value stored = std::move(*read);
    // Changes made while the file could not be read go over what it holds.
    for (const std::string& key : m_removedUnread) stored.erase(key);
    for (auto it = m_store.begin(); it != m_store.end(); ++it) stored[it.key()] = *it;
    m_store = std::move(stored);
    m_removedUnread.clear();
    m_loaded = true;
    return true;
}

std::string UserDefaults::filePath() const { return m_path; }

Value UserDefaults::objectForKey(const std::string& key) const {
    loaded();
    return member(m_store, key);
}

void UserDefaults::setObject(const std::string& key, const Value& value) {
    if (value.is_null() || value.is_discarded()) {
        removeObjectForKey(key);
        return;
    }
    if (!loaded()) m_removedUnread.erase(key);
    m_store[key] = value;
    changed();
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    if (!loaded()) {
        m_store.erase(key);
        m_removedUnread.insert(key);
        changed();
        return;
    }
    if (m_store.erase(key) > 0) changed();
}

bool UserDefaults::hasKey(const std::string& key) const { return !objectForKey(key).is_null(); }

std::string UserDefaults::stringForKey(const std::string& key) const { return text(objectForKey(key)); }

int64_t UserDefaults::integerForKey(const std::string& key) const { return integer(objectForKey(key)); }

double UserDefaults::doubleForKey(const std::string& key) const { return number(objectForKey(key)); }

bool UserDefaults::boolForKey(const std::string& key) const { return boolean(objectForKey(key)); }

Value UserDefaults::dataValue(std::string_view bytes) { return Value{{kDataTag, base64Encode(bytes)}}; }

std::optional<std::string> UserDefaults::bytesOf(const Value& tagged) {
    const Value& encoded = member(tagged, kDataTag);
    if (!encoded.is_string()) return std::nullopt;
    return base64Decode(encoded.get_ref<const std::string&>());
}

void UserDefaults::setData(const std::string& key, std::string_view bytes) { setObject(key, dataValue(bytes)); }

std::optional<std::string> UserDefaults::dataForKey(const std::string& key) const { return bytesOf(objectForKey(key)); }

bool UserDefaults::synchronize() {
    if (m_path.empty() || !loaded()) return false;
    return write(true);
}

bool UserDefaults::write(bool wait) {
    if (!m_writer && Environment::exists())
        m_writer = std::make_unique<FileWriteQueue>(Environment::current().runLoop());
    // One write at a time: the one under way is told first, so this one carries everything.
    if (m_writer) m_writer->flush();
    const uint64_t changes = m_changes;
    m_handedOver = changes;
    if (!m_writer) {
        const bool ok = Files::writeAtomic(m_path, toJSON(m_store));
        if (ok) m_written = changes;
        return ok;
    }
    m_writing = true;
    m_writer->write(
        std::make_shared<const std::string>(toJSON(m_store)),
        [path = m_path](std::string_view bytes) { return Files::writeAtomic(path, bytes); },
        [this, changes, wait](bool ok) { written(changes, ok, wait); });
    if (!wait) return true;
    m_writer->flush();
    return m_lastWriteOk;
}

void UserDefaults::written(uint64_t changes, bool ok, bool waited) {
    m_writing = false;
    m_lastWriteOk = ok;
    if (ok) {
        m_written = std::max(m_written, changes);
        // Changes made while it was written go in the next one, the newest state only.
        if (m_handedOver != m_changes) scheduleWrite();
        return;
    }
    // Kept in memory, unwritten, for the next change to try again; who waited for the write
    // reports it.
    m_handedOver = m_written;
    if (!waited && !m_going) devLog("User defaults could not be written; kept in memory");
}

void UserDefaults::changed() {
    ++m_changes;
    scheduleWrite();
}

void UserDefaults::scheduleWrite() {
    if (m_writeScheduled || m_going || !Environment::exists()) return;
    m_writeScheduled = true;
    std::weak_ptr<UserDefaults> weak = weak_from_this();
    Environment::current().runLoop().post([weak] {
        if (auto self = weak.lock()) {
            self->m_writeScheduled = false;
            // Once per turn at most, only with something new to write, and never behind a
            // write under way: its outcome asks again.
            if (self->m_handedOver == self->m_changes || self->m_writing) return;
            if (self->loaded()) {
                (void)self->write(false);
            } else {
                devLog("User defaults could not be written; kept in memory");
            }
        }
    });
}

} // namespace pf
