#pragma once
// The sample channel's articles: every item's own text for "description" (a text of its own,
// or its original's for a continued item, or a few lines made from its title), a search over
// the titles and texts of the items the data files list ("searchcontentsbykeyword", by
// category, paged as asked), and list dates made from the moment of the request, so that
// the first items are today's.
#include "sample/SamplePosts.h"

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sample {

class SampleArticles {
public:
    struct Text {
        int64_t contentsid;
        const char* body; // paragraphs between "\n"
    };
    static const std::vector<Text>& texts();

    // The reply to "/mivost/api" with method "description" or "searchcontentsbykeyword"
    // (items read from folder's list files), nullopt for any other request.
    static std::optional<std::string> answer(const std::string& folder, const std::string& path,
                                             const SamplePosts::Param& param, double now);
    // A content list's items dated back from now by their place in the list.
    static void redate(const std::string& path, const SamplePosts::Param& param, pf::Value& reply, double now);
    // The title a poster of the item carries (a video's, unless the carousel shows it with a
    // caption of its own), "" for others.
    static std::string posterTitle(const std::string& folder, int64_t contentsid);
    // The text of an item, paragraphs between "\n".
    static std::string bodyOf(const std::string& folder, int64_t contentsid);
};

} // namespace sample
