#pragma once
// Writes the kernel refuses, as root too (tests run as root, where no folder's mode alone stops
// a write): a file size limit that fails every byte written to a file, as a full disk does, and
// a folder that is there but takes no new entry.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <linux/capability.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tk {

// While it lives, writing a byte to any file of the process fails (EFBIG); making files and
// folders still works.
class NoFileRoom {
public:
    NoFileRoom() {
        // The signal the limit sends would end the process; the write fails instead.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit none = m_old;
        none.rlim_cur = 0;
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~NoFileRoom() {
        if (m_set) ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    NoFileRoom(const NoFileRoom&) = delete;
    NoFileRoom& operator=(const NoFileRoom&) = delete;
    bool active() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_set = false;
};

// A folder of the test's own that is there and refuses every new entry for want of rights
// (EACCES), root or not, on any machine: mode 0500 and, for root, the right to override modes
// (CAP_DAC_OVERRIDE) set aside on this thread while it lives. Threads started meanwhile have
// it set aside too. path() is "" when the kernel would not set the right aside.
class UnwritableFolder {
public:
    UnwritableFolder() {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("opera-unwritable-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec || ::chmod(folder.c_str(), 0500) != 0) return;
        m_folder = folder.string();
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0; // this thread
        if (::syscall(SYS_capget, &m_header, m_rights) == 0) {
            __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
            std::memcpy(lowered, m_rights, sizeof lowered);
            lowered[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
            m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
        }
        const std::string probe = m_folder + "/probe";
        if (::mkdir(probe.c_str(), 0700) == 0 || errno != EACCES) {
            ::rmdir(probe.c_str());
            m_usable = false;
        }
    }
    ~UnwritableFolder() {
        if (m_lowered) ::syscall(SYS_capset, &m_header, m_rights);
        if (m_folder.empty()) return;
        std::error_code ec;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_folder, ec);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    std::string path() const { return m_usable ? m_folder : ""; }

private:
    std::string m_folder;
    bool m_usable = true;
    bool m_lowered = false;
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_rights[_LINUX_CAPABILITY_U32S_3]{};
};

} // namespace tk
