#pragma once
// The sample content server behind `opera-channel --demo`: JSON files from a folder, by path
// and `method`: a request for /mivost/api?method=category is answered with
// <folder>/mivost/api/category.json, one without `method` with <folder>/<path>.json. In those
// files "{host}" stands for the server's own host, so they can name its pictures. A path
// ending in NAME.png or NAME.jpg is answered with that picture file.
#include "testkit/FakeServer.h"

#include <memory>
#include <string>

namespace tk {

class SampleServer {
public:
    // The bundled sample folder (testkit/sample in the source tree).
    static std::string defaultFolder();

    explicit SampleServer(std::string folder = defaultFolder());
    ~SampleServer();

    std::string host() const { return m_server.host(); }
    const std::string& folder() const { return m_folder; }
    FakeServer& server() { return m_server; }

    // The file answering path and method ("" = none); "" when the names are unsafe.
    // Pictures are named by their path alone.
    std::string fileFor(const std::string& path, const std::string& method) const;

private:
    std::string m_folder;
    FakeServer m_server;
};

} // namespace tk
