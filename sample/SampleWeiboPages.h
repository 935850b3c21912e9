#pragma once
// The sample microblog list: every status of the "getweiboinfo" files (page 1, page 2, then
// the further ones) served in pages of the size asked for, so that the phone's pages of 20
// and the tablet's pages of 50 show the same statuses in the same order.
#include <optional>
#include <string>

namespace sample {

class SampleWeiboPages {
public:
    // The reply to "/weibo/mivost/api" with `method` "getweiboinfo" (query texts as given; a
    // size or page that is no positive number counts as 20 or 1), or nullopt for any other
    // request. "{host}" in the files is the server's own address.
    static std::optional<std::string> answer(const std::string& folder, const std::string& path,
                                             const std::string& method, const std::string& pageSize,
                                             const std::string& page, const std::string& host);
};

} // namespace sample
