#include "platform/foundation/FileDescriptor.h"

#include <unistd.h>

namespace pf {

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

bool FileDescriptor::close() {
    if (m_fd < 0) return true;
    // Linux releases the descriptor even when close fails, so it is never retried.
    const bool ok = ::close(m_fd) == 0;
    m_fd = -1;
    return ok;
}

int FileDescriptor::release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

} // namespace pf
