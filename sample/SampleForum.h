#pragma once
// The sample server's forum lists: all topics, the sample user's published topics ("type" 0)
// and the topics the user replied to ("type" 1), twelve each over two pages of ten and an
// empty third page, and the deletion of a topic, which always succeeds (the user's letters
// are SampleUnreadLetters').
// Times are made from the moment of the request: the first rows are of today.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace sample {

class SampleForum {
public:
    // The reply for "/mivost/topic" or "/mivost/UpdateTopic"
    // (query texts as given), or nullopt for any other path.
    static std::optional<std::string> answer(const std::string& path, const std::string& type, const std::string& page,
                                             const std::string& host, double now);
    // The topic detail's requests: "/mivost/forumcomment" (`pageSize` a page, 20 when it is
    // not a positive number; one topic holds 45 comments, another 120 for the tablet's pages
    // of 50, the others up to eight), "/mivost/insertforumcomment", "/mivost/LookMyTopic",
    // "/mivost/TopicPraised", "/mivost/UpdateForumComment" and the topic report
    // "/mivost/report", which always succeed; nullopt for any other path.
    static std::optional<std::string> topicDetail(const std::string& path, const std::string& topicid,
                                                  const std::string& page, const std::string& host, double now,
                                                  const std::string& pageSize = "");
    // The counts a topic shows on every device: praises and comments of one of the twelve topics
    // (its id in any list), nullopt for another.
    struct Counts {
        int64_t praises;
        int64_t comments;
    };
    static std::optional<Counts> counts(int64_t topicid);
    // The comments "/mivost/forumcomment" holds for a topic: up to eight for most of the twelve,
    // (id × 13) mod 90 for a topic of the tablet's longer lists (ids 20000 to 22999).
    static int commentCount(int64_t topicid);
    // The title and text of one of the sample user's published topics, nullopt for another.
    static std::optional<std::pair<std::string, std::string>> ownTopic(int64_t topicid);
};

} // namespace sample
