#pragma once
// The sample server's theatre: stage counts made from the day the request comes, so the
// calendar always has shows around today. About 60 days of the 40 back and 90 ahead carry
// 1 to 12 shows each, the same ones all day; most shows lead to a small page of their own
// on the server ("/stage/DAY-N.html"), some have no page.
#include <optional>
#include <string>

namespace sample {

class SampleStages {
public:
    struct Answer {
        std::string body;
        std::string contentType;
    };

    // The answer to a request the theatre makes up, or nullopt for any other request.
    // `now` is seconds since 1970; days are local days of the process's zone.
    static std::optional<Answer> answer(const std::string& path, const std::string& method, const std::string& host,
                                        double now);

    // The "stagecount" reply for the window around now, addresses on host.
    static std::string stageCountReply(const std::string& host, double now);
    // The page of a show: its path's name "DAY-N" (DAY days since 1970, N from 0); nullopt
    // when no such show is made up.
    static std::optional<std::string> showPage(const std::string& name, double now);
};

} // namespace sample
