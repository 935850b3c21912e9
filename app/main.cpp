#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

#include <csignal>

namespace {
pf::RunLoop* g_loop = nullptr;
void onSignal(int) {
    if (g_loop) g_loop->stop();
}
} // namespace

int main() {
    pf::EnvironmentOptions options;
    pf::Environment env(std::move(options));
    g_loop = &env.runLoop();
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    env.runLoop().run();
    g_loop = nullptr;
    return 0;
}
