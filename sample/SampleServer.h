#pragma once
// The sample content server behind `opera-channel --demo`: JSON files from a folder, by path
// and `method`, on 127.0.0.1 at an ephemeral port, on its own thread. A request for
// /mivost/api?method=category is answered with <folder>/mivost/api/category.json, one
// without `method` with <folder>/<path>.json. A list request's `categoryid` and `pageno` pick
// the most specific file there is: contents-4-2.json, then contents-4.json, then contents.json. In those files "{host}"
// stands for the server's own host, so they can name its pictures. A path ending in NAME.png or NAME.jpg is answered
// with that picture file, one ending in NAME.m3u8 with that playlist, and /get.mvc/getTheImage with the picture its
// fileName names. Anything else is 404. What users send is kept in a SampleState and shown in
// the replies that follow (SamplePosts), for the run or, with a state file, across runs.
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sample {

class SampleState;

class SampleServer {
    struct Token {
        explicit Token() = default;
    };

public:
    // The bundled sample folder (sample/data in the source tree).
    static std::string defaultFolder();

    // A running server, or nullptr and why (a folder that is not there, a state file that
    // does not read or that another program holds, which sets stateInUse, no port to bind).
    // Without stateFile what users send lasts for the run.
    [[nodiscard]] static std::unique_ptr<SampleServer>
    start(const std::string& folder, std::string& error, const std::string& stateFile = "", bool* stateInUse = nullptr);

    SampleServer(Token, std::string folder, std::unique_ptr<SampleState> state);
    ~SampleServer(); // stops and joins
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    int port() const { return m_port; }
    std::string host() const; // "127.0.0.1:PORT"
    const std::string& folder() const { return m_folder; }

    // The file answering path and method ("" = none); "" when the names are unsafe.
    // Pictures are named by their path alone. With qualifiers (the list's category and page,
    // each "" when not asked), the most specific file on disk, else the plain one.
    // A path without a method is qualified by plainQualifiers (the theme and page) instead,
    // up to the first one not asked.
    std::string fileFor(const std::string& path, const std::string& method,
                        const std::vector<std::string>& qualifiers = {},
                        const std::vector<std::string>& plainQualifiers = {}) const;
    // The picture the image server's "getTheImage" names by its fileName; "" when unsafe.
    std::string imageFileFor(const std::string& fileName) const;

private:
    // The bytes of a picture uploaded in this run under name, nullopt when none was.
    std::optional<std::string> uploaded(const std::string& name) const;

    struct Impl;
    std::string m_folder;
    std::unique_ptr<SampleState> m_state;
    std::unique_ptr<Impl> m;
    int m_port = 0;
};

// Points every host of a configuration, and every http(s) base address, at host
// ("127.0.0.1:PORT"): the program runs against the sample server, tests against their own.
void pointHostsAt(pf::Value& config, const std::string& host);

} // namespace sample
