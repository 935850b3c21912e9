/*
 * Reads and writes files on disk. Every write goes to a private temporary file beside the target,
 * flushed to disk unless cached, and is then renamed into place, either replacing the target or,
 * for writeNew, refusing to. Write errors meaning lack of space or rights become reasons: a thread
 * holding a RefusalCatch keeps the first one for its owner, and otherwise the reason is noted in
 * the environment when the path lies under its home. Helpers remove leftover temporaries, set a
 * file aside under a free tagged name, create directories, list and remove entries, and turn
 * unsafe names into hashes.
 */
#include "platform/foundation/Files.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace fs = std::filesystem;

namespace {

// What mkstemp puts after the name's stem in writeTemporary.
constexpr std::string_view kTemporaryInfix = ".tmp-";
// mkstemp requires its template to end in exactly six 'X' characters, which it replaces in place.
constexpr size_t kTemporarySuffixLength = 6;

// Renames without replacing what is at `to` (false with errno EEXIST then).
bool renameNoReplace(const std::string& from, const std::string& to) {
    // With RENAME_NOREPLACE an existing target makes the call fail with EEXIST instead of being
    // replaced.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL and ENOSYS mean the flag or the call is unsupported; any other error, EEXIST
    // included, is passed on in errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename so: a new link fails on a name that is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// The catch of this thread's refusals, when one lives.
thread_local Files::RefusalCatch* t_refusalCatch = nullptr;

// A write of the application's own files refused for lack of space or rights is noted in
// the environment, which keeps the first (files elsewhere, a picture the user asked for,
// are the caller's to report); on a worker it is caught for the main thread.
void noteRefusal(const std::string& path, int error) {
    // An empty reason means the error is not about space or rights (ENOENT, for instance), and
    // nothing is noted.
    std::string reason = Files::refusalReason(error);
    if (reason.empty()) return;
    if (t_refusalCatch) {
        t_refusalCatch->keep({path, std::move(reason)});
        return;
    }
    Files::noteRefused({path, std::move(reason)});
}

// Writes bytes to a new private temporary file beside path; its name, or nullopt.
std::optional<std::string> writeTemporary(const std::string& path, std::string_view bytes, bool durable = true) {
    fs::path target(path);
    if (target.has_parent_path() && !Files::isDirectory(target.parent_path().string())) {
        if (!Files::createDirectories(target.parent_path().string())) {
            noteRefusal(path, errno);
            return std::nullopt;
        }
    }
    // For "dir/a.json" the template is "dir/a.json.tmp-XXXXXX"; mkstemp writes the unique name
    // into temp's own buffer.
    std::string temp = path + std::string(kTemporaryInfix) + std::string(kTemporarySuffixLength, 'X');
    FileDescriptor fd(::mkstemp(temp.data())); // 0600
    if (!fd) {
        noteRefusal(path, errno);
        return std::nullopt;
    }
    ::fchmod(fd.get(), 0600);
    const char* at = bytes.data();
    size_t left = bytes.size();
    int error = 0;
    // A short write resumes where it stopped and EINTR retries; a zero-byte write is turned into
    // EIO so the loop cannot spin.
    while (left > 0) {
        ssize_t n = ::write(fd.get(), at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    // Only writeCached skips fsync, so its data may not yet be on disk when the rename makes it
    // visible.
    if (error == 0 && durable && ::fsync(fd.get()) != 0) error = errno;
    // A failure of close counts too, but only when no earlier error was recorded; the first error
    // wins.
    if (!fd.close() && error == 0) error = errno;
    if (error == 0) return temp;
    noteRefusal(path, error);
    ::unlink(temp.c_str());
    return std::nullopt;
}

// Renames the written temporary over path; false, with the temporary gone, when it cannot.
bool putInPlace(const std::string& temp, const std::string& path, bool replace) {
    // rename swaps the target atomically; the no-replace path leaves an existing target untouched.
    if (replace ? ::rename(temp.c_str(), path.c_str()) == 0 : renameNoReplace(temp, path)) return true;
    const int error = errno;
    ::unlink(temp.c_str());
    // EEXIST is the expected outcome of writeNew on a taken name, not a refusal; errno is restored
    // so the caller can tell which case occurred.
    if (error != EEXIST) noteRefusal(path, error);
    errno = error;
    return false;
}

} // namespace

FileContents Files::readContents(const std::string& path, uint64_t maxBytes) {
    FileContents contents;
    // O_NONBLOCK keeps the open of a FIFO or device from blocking; the fstat check below then
    // turns away anything that is not a regular file.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        // A missing file returns the default contents with no reason, which callers can tell apart
        // from Unreadable.
        if (errno == ENOENT) return contents;
        contents.status = FileContents::Status::Unreadable;
        contents.reason = std::strerror(errno);
        return contents;
    }
    // Unreadable is set up front so that every early return below reports it; only the end of the
    // read sets Read.
    contents.status = FileContents::Status::Unreadable;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // If fstat itself failed, st is still zeroed, so this reports "no regular file".
        contents.reason = S_ISDIR(st.st_mode) ? "a folder is in its place" : "no regular file";
        return contents;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            contents.reason = std::strerror(errno);
            contents.bytes.clear();
            return contents;
        }
        if (n == 0) break;
        contents.bytes.append(buffer, static_cast<size_t>(n));
        // The limit is checked after each chunk, so up to 64 KiB past maxBytes may be read first;
        // the bytes are cleared so that no partial contents escape.
        if (contents.bytes.size() > maxBytes) {
            contents.reason = "larger than " + std::to_string(maxBytes) + " bytes";
            contents.bytes.clear();
            return contents;
        }
    }
    contents.status = FileContents::Status::Read;
    return contents;
}

std::optional<std::string> Files::readFile(const std::string& path) {
    FileContents contents = readContents(path);
    // Missing, unreadable and too-large files all give nullopt here.
    if (contents.status != FileContents::Status::Read) return std::nullopt;
    return std::move(contents.bytes);
}

bool Files::writeAtomic(const std::string& path, std::string_view bytes) { return replaceWith(path, bytes, true); }

bool Files::writeCached(const std::string& path, std::string_view bytes) { return replaceWith(path, bytes, false); }

bool Files::replaceWith(const std::string& path, std::string_view bytes, bool durable) {
    auto temp = writeTemporary(path, bytes, durable);
    return temp && putInPlace(*temp, path, true);
}

// Always flushed to disk, and it never replaces an existing file.
bool Files::writeNew(const std::string& path, std::string_view bytes) {
    auto temp = writeTemporary(path, bytes);
    return temp && putInPlace(*temp, path, false);
}

// Catches nest: each saves the one it covers and restores it when it ends, so they must end in the
// reverse order of their making.
Files::RefusalCatch::RefusalCatch() : m_outer(t_refusalCatch) { t_refusalCatch = this; }

Files::RefusalCatch::~RefusalCatch() { t_refusalCatch = m_outer; }

void Files::RefusalCatch::keep(WriteRefusal refusal) {
    if (!m_caught) m_caught = std::move(refusal);
}

void Files::noteRefused(const WriteRefusal& refusal) {
    // Only the environment's own thread touches it; another thread's refusal is its caller's.
    if (!Environment::existsOnThisThread()) return;
    Environment& env = Environment::current();
    const std::string& home = env.home();
    const std::string& path = refusal.path;
    // With home "/data/app", "/data/app/x" lies inside and "/data/apple" does not; the home itself
    // also counts.
    const bool inside = !home.empty() && path.compare(0, home.size(), home) == 0 &&
                        (path.size() == home.size() || path[home.size()] == '/' || home.back() == '/');
    if (inside) env.noteWriteRefused(refusal.reason);
}

std::string Files::refusalReason(int error) {
    switch (error) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file size limit is reached";
    case EROFS: return "the disk is read-only";
    case EACCES:
    case EPERM: return "no right to write there";
    default: return "";
    }
}

namespace {

// Removes the entries of dir that a write left as temporaries: "<stem>.tmp-XXXXXX", of the
// given stem or, when it is empty, of any.
int removeTemporariesIn(const std::string& dir, const std::string& stem) {
    int removed = 0;
    for (const DirectoryEntry& entry : Files::directoryEntrySizes(dir)) {
        // The name's length less 11 (the infix plus the suffix): "a.json.tmp-Ab12Cd" has 17
        // characters, giving 6, the length of "a.json"; min keeps short names at 0.
        const size_t infix =
            entry.name.size() - std::min(entry.name.size(), kTemporaryInfix.size() + kTemporarySuffixLength);
        const bool temporary = !entry.isDirectory && infix > 0 && (stem.empty() || infix == stem.size()) &&
                               entry.name.compare(infix, kTemporaryInfix.size(), kTemporaryInfix) == 0 &&
                               entry.name.compare(0, stem.size(), stem) == 0;
        // Directories are skipped, and failed unlinks are not counted.
        if (temporary && ::unlink((fs::path(dir) / entry.name).c_str()) == 0) ++removed;
    }
    return removed;
}

} // namespace

int Files::removeStaleTemporaries(const std::string& path) {
    const fs::path target(path);
    // A bare file name is looked for in the current directory.
    return removeTemporariesIn(target.has_parent_path() ? target.parent_path().string() : ".",
                               target.filename().string());
}

int Files::removeStaleTemporariesIn(const std::string& dir) { return removeTemporariesIn(dir, ""); }

std::optional<std::string> Files::setAside(const std::string& path, const std::string& tag) {
    // Tries "path.tag", then "path.tag-2" up to "path.tag-1000"; names already taken are skipped,
    // and any other error stops the search.
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = path + "." + tag + (n == 1 ? "" : "-" + std::to_string(n));
        if (renameNoReplace(path, aside)) return aside;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool Files::exists(const std::string& path) {
    struct stat st {};
    // lstat makes a dangling symbolic link count as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

bool Files::isDirectory(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a directory counts as a directory.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<uint64_t> Files::fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

bool Files::createDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    size_t start = 0;
    if (path[0] == '/') {
        partial = "/";
        start = 1;
    }
    // Each component is made in turn with 0700, and empty components from "//" are skipped:
    // "a//b/" makes "a" and then "a/b".
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        if (!partial.empty() && partial.back() != '/') partial += '/';
        partial += part;
        // EEXIST is accepted whatever type the existing entry is; the final isDirectory check
        // decides the result.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return isDirectory(path);
}

std::vector<DirectoryEntry> Files::directoryEntrySizes(const std::string& dir) {
    std::vector<DirectoryEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // The error-code overload avoids exceptions; a folder that cannot be opened gives an empty
    // list.
    if (ec) return entries;
    for (const auto& item : it) {
        struct stat st {};
        std::string full = item.path().string();
        // lstat gives a link its own size and never counts it as a directory; entries that vanish
        // meanwhile are skipped.
        if (::lstat(full.c_str(), &st) != 0) continue;
        entries.push_back({item.path().filename().string(), static_cast<uint64_t>(st.st_size), S_ISDIR(st.st_mode)});
    }
    return entries;
}

bool Files::removeRecursive(const std::string& path) {
    // remove_all removes a symbolic link itself and never descends through one.
    std::error_code ec;
    fs::remove_all(path, ec);
    // Success is judged by whether the path is gone, so a path that never existed gives true.
    return !exists(path);
}

bool Files::removeContents(const std::string& dir) {
    if (!isDirectory(dir)) return false;
    bool ok = true;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return false;
    std::vector<std::string> names;
    // Names are gathered first so that no removal changes the folder while it is being walked.
    for (const auto& item : it) names.push_back(item.path().string());
    // removeRecursive comes first, so it runs for every name even after a failure.
    for (const auto& name : names) ok = removeRecursive(name) && ok;
    return ok;
}

std::string Files::safeName(std::string_view name) {
    // One to 64 letters, digits, '_' or '-' are kept as they are; anything else, the empty name or
    // "a.b" included, becomes 32 hex digits of MD5.
    bool plain = !name.empty() && name.size() <= 64;
    for (char c : name) {
        bool allowed =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) {
            plain = false;
            break;
        }
    }
    return plain ? std::string(name) : md5Hex(name);
}

} // namespace pf
