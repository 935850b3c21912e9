#pragma once
// File helpers. Writes are atomic (temporary file in the same folder, then rename) and
// private (files 0600, folders 0700). Nothing here throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct DirectoryEntry {
    std::string name;
    uint64_t size = 0; // the entry's own size (a folder is not descended into)
    bool isDirectory = false;
};

// A whole file read: its bytes, or no file there, or a file there that could not be read
// (reason says why: a permission, an I/O error, no regular file...).
struct FileContents {
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    std::string bytes;
    std::string reason;
};

// A write refused for lack of space or rights: the file and why ("the disk is full").
struct WriteRefusal {
    std::string path;
    std::string reason;
};

class Files {
public:
    // The bytes of a regular file; nullopt when it is missing or does not read.
    [[nodiscard]] static std::optional<std::string> readFile(const std::string& path);
    // Opened without blocking, so a FIFO in a file's place cannot hang the reader; a file
    // longer than maxBytes is Unreadable.
    [[nodiscard]] static FileContents readContents(const std::string& path, uint64_t maxBytes = UINT64_MAX);
    // Creates missing parent folders (0700). False on failure, leaving any old file intact.
    [[nodiscard]] static bool writeAtomic(const std::string& path, std::string_view bytes);
    // Like writeAtomic without waiting for the disk: for copies that are fetched again when
    // they are missing or do not read (a crash may leave one empty).
    [[nodiscard]] static bool writeCached(const std::string& path, std::string_view bytes);
    // Like writeAtomic, but never over a file that is there: false then.
    [[nodiscard]] static bool writeNew(const std::string& path, std::string_view bytes);
    // Why a write failing with this errno failed, when for lack of space or rights ("the disk
    // is full"); empty otherwise. A write under the environment's home refused so on the
    // environment's own thread is noted there (Environment::writeRefused); another thread's
    // is caught for it (RefusalCatch) or dropped.
    static std::string refusalReason(int error);
    // While it lives, the first refusal of a write on this thread is kept in it: a worker hands
    // it back with its outcome, for the main thread to note. A worker never touches the
    // environment.
    class RefusalCatch {
    public:
        RefusalCatch();
        ~RefusalCatch();
        RefusalCatch(const RefusalCatch&) = delete;
        RefusalCatch& operator=(const RefusalCatch&) = delete;
        const std::optional<WriteRefusal>& caught() const { return m_caught; }
        // Keeps the refusal unless one was kept.
        void keep(WriteRefusal refusal);

    private:
        std::optional<WriteRefusal> m_caught;
        RefusalCatch* m_outer;
    };
    // Notes a refusal in the environment when its file is under the home (its own thread).
    static void noteRefused(const WriteRefusal& refusal);
    // Removes the temporary files a write to path left behind when the process died within
    // it (they may hold secrets the file no longer has). How many were removed.
    static int removeStaleTemporaries(const std::string& path);
    // The same for every file of dir, at a start, before anything writes there.
    static int removeStaleTemporariesIn(const std::string& dir);
    // Renames a file aside as "<path>.<tag>", or "<path>.<tag>-2", "-3"... when that name is
    // taken, never replacing another file. The new path, or nullopt when it stays.
    [[nodiscard]] static std::optional<std::string> setAside(const std::string& path, const std::string& tag);
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static std::optional<uint64_t> fileSize(const std::string& path);
    // Creates the folder and missing parents with mode 0700.
    [[nodiscard]] static bool createDirectories(const std::string& path);
    // The entries directly inside dir with their own sizes; empty when dir does not read.
    static std::vector<DirectoryEntry> directoryEntrySizes(const std::string& dir);
    // Removes a file or a folder with everything in it. Symbolic links are removed, never
    // followed. True when nothing is left at path.
    [[nodiscard]] static bool removeRecursive(const std::string& path);
    // Removes everything inside dir, keeping dir itself.
    [[nodiscard]] static bool removeContents(const std::string& dir);
    // A file name for outside input: the name itself when it matches [A-Za-z0-9_-]{1,64},
    // else its MD5 hex.
    static std::string safeName(std::string_view name);

private:
    static bool replaceWith(const std::string& path, std::string_view bytes, bool durable);
};

} // namespace pf
