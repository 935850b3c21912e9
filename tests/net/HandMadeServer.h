#pragma once
// A server on loopback made by hand, for what no library server does on purpose (closing a
// kept connection under a request, lying about a body): a socket listening on an ephemeral
// port of 127.0.0.1 and a thread serving it until the server goes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class HandMadeServer {
public:
    // serve(listening, stop) runs on the server's thread and returns once `stop` is readable.
    explicit HandMadeServer(std::function<void(int listening, int stop)> serve) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool listening = ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                               ::listen(m_listen, 16) == 0 &&
                               ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        EXPECT_TRUE(listening);
        m_port = ntohs(address.sin_port);
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this, serve = std::move(serve)] { serve(m_listen, m_stop); });
    }
    ~HandMadeServer() {
        const uint64_t one = 1;
        (void)!::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_stop);
        ::close(m_listen);
    }
    HandMadeServer(const HandMadeServer&) = delete;
    HandMadeServer& operator=(const HandMadeServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    int m_listen = -1;
    int m_stop = -1;
    int m_port = 0;
    std::thread m_thread;
};
