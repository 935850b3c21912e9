#pragma once
// A client connection to a port on this machine made by hand, for requests no HTTP client
// would send (a body shorter than announced, many connections opened at once). Header only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>

namespace tk {

// A non-blocking socket connecting to 127.0.0.1:port: connecting does not wait, so many can be
// opened at once. `failed` says the connection was refused at once.
inline int connectToLoopback(int port, bool& failed) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    failed = fd < 0 || (r != 0 && errno != EINPROGRESS);
    return fd;
}

} // namespace tk
