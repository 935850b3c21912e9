#pragma once
// The bundled sample server on loopback, on its own thread. Header only.
#include "sample/SampleServer.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace tk {

// Throws, saying why, when it cannot start: a test cannot go on without it.
inline std::unique_ptr<sample::SampleServer> startBundledSampleServer() {
    std::string error;
    auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
    if (!server) throw std::runtime_error("the sample server cannot start: " + error);
    return server;
}

} // namespace tk
