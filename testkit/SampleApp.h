#pragma once
// The whole application on the bundled sample server's data (on loopback, on its own thread),
// phone or tablet, on the virtual clock, launched past the splash to the first-run guide's last
// page or on to the tab frame, and driven by the console's commands as a person would. Header
// only: the program's console is above the test kit, so whoever includes this links it.
#include "app/AppDelegateFactory.h"
#include "app/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpEngine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/RemoteImageSlot.h"
#include "testkit/BundledSampleServer.h"
#include "testkit/TestEnvironment.h"

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace tk {

class SampleApp {
public:
    explicit SampleApp(bool tablet, bool pastGuide = true)
        : m_server(startBundledSampleServer()), m_env(serving(m_server->host(), tablet)) {
        auto& application = pf::Application::shared();
        application.setDelegate(app::makeAppDelegate());
        application.deliverLaunch();
        application.becomeActive();
        m_console = std::make_unique<app::Console>();
        launch({"wait 4.5", "page 1"});
        if (pastGuide) launch({"tap startButton", "wait 4"});
    }
    ~SampleApp() {
        m_console.reset();
        pf::Application::shared().setDelegate(nullptr);
    }
    SampleApp(const SampleApp&) = delete;
    SampleApp& operator=(const SampleApp&) = delete;

    app::Console& console() { return *m_console; }

    // Nothing posted to run, no request in flight, no picture being decoded.
    static bool quiet() {
        return pf::Environment::current().runLoop().pendingTasks() == 0 &&
               pf::HttpEngine::current()->runningCount() == 0 && pf::RemotePictures::current().decodesInFlight() == 0;
    }
    static bool idle() { return quiet() && pf::Animator::shared().runningCount() == 0; }
    // Replies and decodes are waited for (the loop sleeps meanwhile); a reply's work may start
    // more, and animations need their virtual time.
    void settle() {
        auto& loop = m_env.env().runLoop();
        for (int round = 0; round < 40; ++round) {
            loop.runUntil(quiet);
            if (idle()) return;
            loop.advance(0.1);
        }
    }

private:
    void launch(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            const app::Outcome o = m_console->run(line);
            if (!o.ok) throw std::runtime_error(std::string("launching: \"") + line + "\": " + o.message);
            settle();
        }
    }
    std::unique_ptr<sample::SampleServer> m_server;
    TestEnvironment m_env;
    std::unique_ptr<app::Console> m_console;
};

} // namespace tk
