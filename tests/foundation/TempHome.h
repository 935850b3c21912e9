/*
 * Creates a uniquely named folder under the system temp directory on construction and deletes it
 * with everything inside on destruction. open() builds a fresh pf::Environment rooted in that
 * folder, so what one environment writes, the next can read back.
 */
#pragma once
// A private home folder that outlives several environments within one test.
#include "platform/foundation/Environment.h"

#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>

class TempHome {
public:
    TempHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "opera-home-XXXXXX").string();
        // If mkdtemp fails, m_path stays empty and open() then passes an empty home.
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }

    std::unique_ptr<pf::Environment> open(pf::Value config = pf::Value::object(), bool virtualClock = true) const {
        pf::EnvironmentOptions o;
        o.virtualClock = virtualClock;
        o.home = m_path;
        o.config = std::move(config);
        return std::make_unique<pf::Environment>(std::move(o));
    }

private:
    std::string m_path;
};
