#pragma once
// Writes the kernel refuses, as root too (tests run as root, where no folder's mode stops a
// write): a file size limit that fails every byte written to a file, as a full disk does, and
// a folder that is there but takes no new entry.
#include <cerrno>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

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

// A folder that is there and refuses every new entry, root or not (the kernel's own objects);
// "" when this machine has none such.
inline std::string unwritableFolder() {
    const std::string folder = "/sys/kernel";
    const std::string probe = folder + "/opera-channel-probe";
    if (::mkdir(probe.c_str(), 0700) == 0) {
        ::rmdir(probe.c_str());
        return "";
    }
    return errno == EPERM || errno == EACCES || errno == EROFS ? folder : "";
}

} // namespace tk
