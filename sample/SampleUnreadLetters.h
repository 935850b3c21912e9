#pragma once
// The sample user's conversations, one record for every list of them: forty partners, the
// two of the long sample conversations first, each with its last letter, face and count of
// letters not yet read. The letter lists ("GetUnReadLetterList", "GetMyLetterList") page it
// at the size they ask (twenty when they name none). Times are made from the moment of the
// request: the first rows are of today, later ones of earlier days.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sample {

class SampleUnreadLetters {
public:
    // A letter list's reply for the page (texts as the query gives them), or nullopt for any
    // other request.
    static std::optional<std::string> answer(const std::string& path, const std::string& pageSize,
                                             const std::string& page, const std::string& host, double now);

    // A listed partner's name, picture file, last letter, its time and the letters not yet
    // read, for the conversation behind a row.
    struct Partner {
        std::string name;
        std::string picture;
        std::string letter;
        int64_t unread = 0;
        double time = 0;
    };
    static std::optional<Partner> partner(int64_t sid, double now = 0);

    // The letters not yet read in every conversation that read() does not name as read.
    static int64_t unreadTotal(const std::function<bool(int64_t sid)>& read);
};

} // namespace sample
