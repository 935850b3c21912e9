/*
 * Serves the sample channel's article replies from the contents*.json list files under
 * folder/mivost/api. articleLists reads those files in name order, and articleItems keeps the
 * first item for each contentsid. An item's text comes from its own entry in
 * SampleArticles::texts(), or else from the own text of an item carrying its original title, or
 * else from lines made from its title by category. answer builds "description" replies as escaped
 * HTML paragraphs and handles searches. redate rewrites list dates and pictures, and gives the
 * programme guide start and end times.
 */
#include "sample/SampleArticles.h"

#include "sample/SamplePaging.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <set>

namespace sample {

namespace {

// posterTitle takes titles only from items in this category. articleMadeText's case 2 uses the
// same value.
constexpr int64_t kArticleVideoCategory = 2;
// articleHtml picks one picture by the item id modulo four.
constexpr const char* kArticlePictures[] = {"opera_red.png", "opera_gold.png", "opera_jade.png", "opera_blue.png"};

// Calls visit with the name of the list ("lunbolist" or "list") and every item of the list
// files, in file order.
template <typename Visit>
void articleLists(const std::string& folder, Visit visit) {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error_code form, a missing folder gives an empty iteration instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/mivost/api", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("contents") && name.ends_with(".json")) files.push_back(entry.path().string());
    }
    // Directory order is unspecified, so paths are sorted as strings. For example, contents10.json
    // comes before contents2.json.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const auto text = pf::Files::readFile(file);
        const auto reply = text ? pf::parseJSON(*text) : std::nullopt;
        if (!reply) continue;
        // Within each file, lunbolist items are visited before list items. Files that cannot be
        // read or parsed were skipped above.
        for (const char* list : {"lunbolist", "list"})
            for (const auto& item : pf::member(*reply, list)) visit(list, item);
    }
}

// Every item the list files name, in file order, each once.
std::vector<pf::Value> articleItems(const std::string& folder) {
    std::vector<pf::Value> items;
    std::set<int64_t> seen;
    articleLists(folder, [&](const char*, const pf::Value& item) {
        const int64_t id = pf::integerAt(item, "contentsid");
        // The first occurrence of an id wins. Items whose contentsid reads as 0 are dropped.
        if (id != 0 && seen.insert(id).second) items.push_back(item);
    });
    return items;
}

// "（二）", "（续）" and the like mark a continued item: its original has the title without it.
std::string articleOriginalTitle(const std::string& title) {
    // The last full-width opening bracket starts the mark, and the title must end with the closing
    // one. For example, "X（二）" and "X（续二）" give "X", while "X（三）" stays as it is.
    const size_t open = title.rfind("（");
    if (open == std::string::npos || !title.ends_with("）")) return title;
    const std::string mark = title.substr(open);
    return mark == "（二）" || mark.starts_with("（续") ? title.substr(0, open) : title;
}

// Linear search that returns the first matching text, or null when none matches.
const char* articleOwnText(int64_t id) {
    for (const auto& t : SampleArticles::texts())
        if (t.contentsid == id) return t.body;
    return nullptr;
}

// Categories other than 2, 3 and 7 use the default wording.
std::string articleMadeText(const pf::Value& item) {
    const std::string title = pf::textAt(item, "contentstitle");
    switch (pf::integerAt(item, "categoryid")) {
    case 2: return "本期视频：" + title + "。\n点开画面即可观看。喜欢哪一句唱腔，欢迎在跟帖里说一说。";
    case 3: return title + "\n这首作品与戏曲名篇有关，附有简短的注释。读后有什么感受，欢迎在跟帖里交流。";
    case 7: return title + "\n本文讲述这位名家的学艺经历、代表剧目和对后辈的影响。";
    default: return title + "。\n戏曲频道将继续关注后续消息，欢迎在跟帖里说说您的看法。";
    }
}

// There is no break, so the last item with this id decides both found and the original title. The
// first item whose title equals that original title and has its own text supplies the text. For
// example, item 57 "X（二）" with no text of its own takes item 12 "X"'s text. If the id is not in
// the list, the result is "".
std::string articleBody(const std::vector<pf::Value>& items, int64_t contentsid) {
    if (const char* own = articleOwnText(contentsid)) return own;
    std::string title;
    pf::Value found;
    for (const auto& item : items) {
        if (pf::integerAt(item, "contentsid") != contentsid) continue;
        found = item;
        title = articleOriginalTitle(pf::textAt(item, "contentstitle"));
    }
    for (const auto& item : items) {
        if (pf::textAt(item, "contentstitle") != title) continue;
        if (const char* own = articleOwnText(pf::integerAt(item, "contentsid"))) return own;
    }
    return found.is_null() ? std::string() : articleMadeText(found);
}

// Every item its own drawn picture (SamplePictures), named after the item.
void articlePicture(pf::Value& item) {
    // operator[] creates a null attachment when it is absent, so any non-object attachment,
    // including a newly created one, is removed.
    pf::Value& attachment = item["attachment"];
    if (!attachment.is_object()) {
        item.erase("attachment");
        return;
    }
    const std::string name = "art" + std::to_string(pf::integerAt(item, "contentsid"));
    attachment["attachmentguid"] = name;
    attachment["attachmentimgurl"] = "http://{host}/get.mvc/getTheImage?fileName=" + name + ".png&appid=1217";
}

std::string articleHtml(const std::string& body, int64_t id) {
    std::string html;
    size_t start = 0;
    bool first = true;
    // Using <= keeps a trailing empty paragraph. For example, "a\nb" gives "<p>a</p>", then the
    // picture, then "<p>b</p>", and the loop stops when start reaches 4.
    while (start <= body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        html += "<p>" + body.substr(start, end - start) + "</p>"; // our own texts: no markup in them
        if (first) {
            // The picture follows the first paragraph. Id 6 gives index 2, "opera_jade.png". The &
            // is written as &amp; because it sits inside an HTML attribute.
            html += "<p><img src=\"http://{host}/get.mvc/getTheImage?fileName=" +
                    std::string(kArticlePictures[static_cast<size_t>(id) % std::size(kArticlePictures)]) +
                    "&amp;appid=1217\" width=\"640\" height=\"360\"/></p>";
            first = false;
        }
        start = end + 1;
    }
    return html;
}

std::string articleSearch(const std::string& folder, const SamplePosts::Param& param, double now) {
    pf::Value reply = pf::Value::object();
    reply["result"] = "1000";
    reply["method"] = "searchcontentsbykeyword";
    reply["list"] = pf::Value::array();
    const std::string keyword = pf::trimWhitespaceAndNewlines(param("contentstitle"));
    const int64_t asked = sampleNumber(param("pagesize"));
    // A missing or non-positive pagesize means 20. An empty keyword, or no page range, gives an
    // empty list.
    const auto rows = samplePage(param("pageno"), asked > 0 ? asked : 20);
    if (keyword.empty() || !rows) return pf::toJSON(reply);
    const int64_t category = sampleNumber(param("categoryid"));
    int64_t found = 0;
    const auto items = articleItems(folder);
    for (const auto& item : items) {
        if (category != 0 && pf::integerAt(item, "categoryid") != category) continue;
        const bool matches = pf::textAt(item, "contentstitle").find(keyword) != std::string::npos ||
                             articleBody(items, pf::integerAt(item, "contentsid")).find(keyword) != std::string::npos;
        if (!matches) continue;
        // Paging counts matches, not items. For example, first 20 and size 20 emit the 21st to
        // 40th matches.
        if (found >= rows->first && found < rows->first + rows->size) {
            pf::Value row = item;
            articlePicture(row);
            // The date comes from the item's rank among the matches, in milliseconds.
            row["contentsdate"] = std::to_string(static_cast<int64_t>(sampleRecent(now, found) * 1000));
            reply["list"].push_back(std::move(row));
        }
        ++found;
    }
    return pf::toJSON(reply);
}

// The programmes' start and end on the asked day ("yyyyMMdd", else today): "st" at its
// "showTime", "et" at the next one's, the last to midnight.
void guideOfTheDay(const std::string& day, pf::Value& reply, double now) {
    // The reply is left unchanged unless it has a "mivost" object holding a "program" array.
    const auto channel = reply.find("mivost");
    if (channel == reply.end() || !channel->is_object()) return;
    const auto found = channel->find("program");
    if (found == channel->end() || !found->is_array()) return;
    pf::Value& programmes = *found;
    double start = sampleDayStart(now);
    // Anything but eight digits falls back to today's start.
    if (day.size() == 8 && day.find_first_not_of("0123456789") == std::string::npos) {
        const int year = static_cast<int>(sampleNumber(day.substr(0, 4)));
        const int month = static_cast<int>(sampleNumber(day.substr(4, 2)));
        const int date = static_cast<int>(sampleNumber(day.substr(6, 2)));
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = date;
        tm.tm_hour = 12; // a day's noon is on that day in every zone
        tm.tm_isdst = -1;
        // mktime normalises the fields in place, so the check below compares the normalised month
        // and day with the ones asked for.
        const std::time_t asked = year >= 1970 ? std::mktime(&tm) : -1;
        // A day that does not exist (month 13, February 30) is not moved to another.
        if (asked != -1 && tm.tm_mon == month - 1 && tm.tm_mday == date)
            start = sampleDayStart(static_cast<double>(asked));
    }
    auto startOf = [start](const pf::Value& p) {
        const std::string at = pf::textAt(p, "showTime");
        // Reads hours from characters 0-1 and minutes from 3-4. For example, "19:30" gives start +
        // 68400 + 1800 = start + 70200 seconds. Values shorter than five characters fall back to
        // the day's start.
        if (at.size() < 5) return start;
        return start + 3600.0 * static_cast<double>(sampleNumber(at.substr(0, 2))) +
               60.0 * static_cast<double>(sampleNumber(at.substr(3, 2)));
    };
    auto millis = [](double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); };
    for (size_t i = 0; i < programmes.size(); ++i) {
        if (!programmes[i].is_object()) continue;
        programmes[i]["st"] = millis(startOf(programmes[i]));
        // The last programme ends 86400 seconds after the day's start. Non-object entries get no
        // times but still serve as the next programme's start.
        programmes[i]["et"] = millis(i + 1 < programmes.size() ? startOf(programmes[i + 1]) : start + 86400);
    }
}

} // namespace

// Any occurrence in lunbolist blanks the title. Otherwise, the last occurrence in the video
// category supplies it.
std::string SampleArticles::posterTitle(const std::string& folder, int64_t contentsid) {
    std::string title;
    bool carousel = false;
    articleLists(folder, [&](const std::string& list, const pf::Value& item) {
        if (pf::integerAt(item, "contentsid") != contentsid) return;
        carousel |= list == "lunbolist";
        if (pf::integerAt(item, "categoryid") == kArticleVideoCategory) title = pf::textAt(item, "contentstitle");
    });
    // The carousel lays its own caption over the picture's foot.
    return carousel ? std::string() : title;
}

std::string SampleArticles::bodyOf(const std::string& folder, int64_t contentsid) {
    // Checking the item's own text first avoids reading the list files.
    if (const char* own = articleOwnText(contentsid)) return own;
    return articleBody(articleItems(folder), contentsid);
}

std::optional<std::string> SampleArticles::answer(const std::string& folder, const std::string& path,
                                                  const SamplePosts::Param& param, double now) {
    // nullopt leaves the request to other handlers.
    if (path != "/mivost/api") return std::nullopt;
    const std::string method = param("method");
    if (method == "searchcontentsbykeyword") return articleSearch(folder, param, now);
    if (method != "description") return std::nullopt;
    const int64_t id = sampleNumber(param("contentsid"));
    const std::string body = bodyOf(folder, id);
    pf::Value reply = pf::Value::object();
    reply["result"] = "1000";
    reply["method"] = "description";
    // An empty body gives an empty description. Otherwise the HTML is passed through
    // pf::escapeComponent.
    reply["description"] = body.empty() ? std::string() : pf::escapeComponent(articleHtml(body, id));
    return pf::toJSON(reply);
}

void SampleArticles::redate(const std::string& path, const SamplePosts::Param& param, pf::Value& reply, double now) {
    if (!reply.is_object()) return;
    if (path == "/epg/epginfo") {
        guideOfTheDay(param("d"), reply, now);
        return;
    }
    const std::string method = param("method");
    if (path != "/mivost/api" || (method != "contents" && method != "vote")) return;
    const int64_t asked = sampleNumber(param("pagesize"));
    // A missing pageno counts as page 1, and pagesize defaults to 10 here. With no page range,
    // dating starts at rank 0.
    const auto rows = samplePage(param("pageno").empty() ? "1" : param("pageno"), asked > 0 ? asked : 10);
    const int64_t first = rows ? rows->first : 0;
    // Only object items are dated, and each takes the next rank, converted to milliseconds.
    auto date = [&reply, now](const char* list, const char* field, int64_t from, bool pictured) {
        pf::Value& items = reply[list];
        if (!items.is_array()) return;
        for (auto& item : items) {
            if (!item.is_object()) continue;
            if (pictured) articlePicture(item);
            item[field] = std::to_string(static_cast<int64_t>(sampleRecent(now, from++) * 1000));
        }
    };
    if (method == "vote") {
        // Vote rows get a "datetime" and no pictures.
        if (reply.contains("votelist")) date("votelist", "datetime", first, false);
        return;
    }
    // Carousel items always start at rank 0. List items continue from the page's first row, so
    // page 2 of size 10 starts at rank 10.
    if (reply.contains("lunbolist")) date("lunbolist", "contentsdate", 0, true);
    if (reply.contains("list")) date("list", "contentsdate", first, true);
}

} // namespace sample
