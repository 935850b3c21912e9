/*
 * Merges what the sample user does into the channel's JSON replies, using SampleState as the store
 * that both entry points share. take handles the write requests: it checks the parameters, keeps
 * the change in a named state group (comments, replies, topics, edits, deleted, praises, letters,
 * blacklist, profile, reports) and answers with a result body, with 500 when the state does not
 * keep it, or with nullopt. overlay runs later on the replies of the read requests and writes the
 * kept changes into them: new rows at the front or the end, raised counts, deleted rows dropped,
 * read marks applied. At the end it gives the sample user's own rows the current profile name and
 * picture.
 */
#include "sample/SamplePosts.h"

#include "sample/SampleForum.h"
#include "sample/SamplePaging.h"
#include "sample/SampleState.h"
#include "sample/SampleUnreadLetters.h"
#include "sample/SampleVotePages.h"

#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace sample {

namespace {

// The name given to kSampleUser while the profile holds no singername.
constexpr const char* kPostsDefaultName = "梨园听雨";
constexpr const char* kPostsDefaultPicture = "5b1f0c9e2a7d4c83b6e1f02d9a4c7e58.jpg";

// Replies are made on the way out, so addresses name the server as "{host}" (kept state
// outlives the port).
std::string postsPicture(const std::string& file) {
    return "http://{host}/get.mvc/getTheImage?fileName=" + file + "&appid=1217";
}

// Truncates toward zero, so 1.2345 s becomes "1234".
std::string postsMillis(double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); }

// Digits only, with no sign and at most 18 of them. Eighteen nines stay below the int64 maximum,
// so the later integer conversions of these ids cannot overflow.
bool postsIsNumber(const std::string& text) {
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The profile's singername comes first. Without one, the sample user gets the default name and any
// other sid gets the fixed prefix followed by its number.
std::string postsUserName(const SampleState& state, const std::string& sid) {
    const std::string name = pf::textAt(state.value("profile", sid), "singername");
    if (!name.empty()) return name;
    return sid == std::to_string(SamplePosts::kSampleUser) ? kPostsDefaultName : "戏迷" + sid;
}

// The head picture the profile names, else the sample one.
std::string postsUserPictureName(const SampleState& state, const std::string& sid) {
    const std::string guid = pf::textAt(state.value("profile", sid), "singerimgguid");
    return guid.empty() ? kPostsDefaultPicture : guid + ".jpg";
}

std::string postsUserPicture(const SampleState& state, const std::string& sid) {
    return postsPicture(postsUserPictureName(state, sid));
}

// A praise is kept as who gave it and when; older state holds a bare true.
bool postsPraised(const pf::Value& praises, const std::string& topicid) {
    // A missing member or an explicit false counts as not praised.
    const pf::Value& p = pf::member(praises, topicid);
    return p.is_object() || (p.is_boolean() && p.get<bool>());
}

// The same result code in either form. The comment, topic, reply and praise routes ask for text;
// the edit, delete, letter and blacklist routes ask for a number.
pf::Value postsResult(bool asText) {
    pf::Value reply = pf::Value::object();
    if (asText) {
        reply["result"] = "1000";
    } else {
        reply["result"] = 1000;
    }
    return reply;
}

SamplePosts::Answer postsAnswer(const pf::Value& reply) { return {200, pf::toJSON(reply)}; }
// Sent whenever the state refuses to keep a change.
SamplePosts::Answer postsNotKept() { return {500, R"({"result":"1001"})"}; }

// A comment or reply of the sender: the shape both comment lists read.
pf::Value postsComment(const SampleState& state, const SamplePosts::Param& param, const pf::Value& earlier,
                       double now) {
    // Builds the row from the request's sid and remark, the sender's current name and picture, and
    // the time given by the caller.
    const std::string sid = param("sid");
    pf::Value c = pf::Value::object();
    c["userid"] = sid;
    c["username"] = postsUserName(state, sid);
    c["userimgurl"] = postsUserPicture(state, sid);
    c["userimgguid"] = "head" + sid;
    c["remark"] = param("remark");
    // The answered one's name, when the answered comment is one of those kept.
    std::string answered;
    // If several kept comments match, the last one wins. If none matches, isusername stays empty.
    for (const auto& e : earlier)
        if (pf::textAt(e, "commentid") == param("iscommentid")) answered = pf::textAt(e, "username");
    c["isusername"] = answered;
    c["datetime"] = postsMillis(now);
    return c;
}

std::optional<SamplePosts::Answer> postsKept(bool kept, const pf::Value& reply) {
    return kept ? postsAnswer(reply) : postsNotKept();
}

// Newest first at the front of list, after the rows pinned to its top.
void postsPrepend(pf::Value& list, const pf::Value& posted, bool afterPinned) {
    // A reply without this list gets an empty one, so the kept rows still show.
    if (!list.is_array()) list = pf::Value::array();
    size_t at = 0;
    while (afterPinned && at < list.size() && pf::textAt(list[at], "totopstatus") == "1") ++at;
    // Every element goes in at the same index, so the order is reversed: posted [A, B, C] ends up
    // as C, B, A starting at `at`.
    for (const auto& e : posted) list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), e);
}

// The asked page of the base rows followed by the kept comments, oldest first: the lists ask
// again for their last page after a send and look for the new comment at its end.
void postsAppendedPage(pf::Value& list, const pf::Value& kept, const SamplePosts::Param& param,
                       const SamplePosts::BasePage& basePage) {
    // The page's first row index and its size come from samplePage. The size defaults to 20 when
    // pagesize is missing or not positive.
    const auto n = static_cast<int64_t>(pf::count(kept));
    const int64_t pageNo = sampleNumber(param("pageno"));
    const int64_t asked = sampleNumber(param("pagesize"));
    const auto rows = samplePage(pageNo, asked > 0 ? asked : 20);
    // Leaves the list unchanged when nothing is kept, the page is invalid or the list is not an
    // array.
    if (n == 0 || !rows || !list.is_array()) return;
    // Counts the commentlist rows of a base page by number. Without a basePage every page counts
    // 0.
    const auto baseRows = [&](int64_t number) {
        return static_cast<int64_t>(pf::count(pf::member(basePage ? basePage(number) : pf::Value(), "commentlist")));
    };
    const auto shown = static_cast<int64_t>(list.size());
    // The base already fills this page, so kept comments can only follow on later pages.
    if (shown >= rows->size) return;
    // Where the base rows end: on this page, or on the last earlier page that has any.
    int64_t baseTotal = rows->first + shown;
    // An empty page past page 1 means the base ended earlier. The search assumes the pages with
    // rows form a prefix. Example with size 20: pages 1 and 2 have rows and page 2 has 8, so low
    // is 2 and baseTotal is 28; page 5 then shows kept[52] onward.
    if (shown == 0 && pageNo > 1) {
        int64_t low = 0, high = pageNo - 1; // the last page with rows lies in (low, high]
        while (low < high) {
            // The upper middle is taken so that `low = mid` always moves. With the lower middle,
            // high = low + 1 would loop forever.
            const int64_t mid = low + (high - low + 1) / 2;
            if (baseRows(mid) > 0) low = mid;
            else high = mid - 1;
        }
        baseTotal = low == 0 ? 0 : (low - 1) * rows->size + baseRows(low);
    }
    // i is the row's index in the combined list, so i - baseTotal is its index in kept. Starting
    // at the later of the two skips base rows already shown.
    for (int64_t i = std::max(rows->first, baseTotal); i < rows->first + rows->size && i - baseTotal < n; ++i)
        list.push_back(kept[static_cast<size_t>(i - baseTotal)]);
}

// Every item's comment count raised by the comments kept for it.
bool postsRaiseCounts(pf::Value& v, const pf::Value& comments) {
    // Walks the whole tree. Every object that has both a contentsid and a commentcount gains the
    // number of comments kept under that id, and nested objects are visited as well.
    bool changed = false;
    if (v.is_array()) {
        for (auto& child : v) changed |= postsRaiseCounts(child, comments);
        return changed;
    }
    if (!v.is_object()) return false;
    const std::string id = pf::textAt(v, "contentsid");
    if (!id.empty() && v.contains("commentcount")) {
        const auto added = static_cast<int64_t>(pf::count(pf::member(comments, id)));
        if (added > 0) {
            const int64_t count = pf::integerAt(v, "commentcount") + added;
            // Keeps the field's type: "3" with 2 kept becomes "5", while the number 3 becomes 5.
            if (v["commentcount"].is_string()) {
                v["commentcount"] = std::to_string(count);
            } else {
                v["commentcount"] = count;
            }
            changed = true;
        }
    }
    for (auto& [key, child] : v.items()) changed |= postsRaiseCounts(child, comments);
    return changed;
}

// A topic's picture went to object storage under its guid; the image server gives it by name
// for the run.
void postsTopicPicture(pf::Value& row, const std::string& guid) {
    // Only a 32-character lowercase hex guid is used. Anything else, the empty string included,
    // blanks both the guid and the url.
    const bool named = guid.size() == 32 && guid.find_first_not_of("0123456789abcdef") == std::string::npos;
    row["uploadimgguid"] = named ? guid : "";
    row["uploadimgurl"] = named ? postsPicture(guid + ".jpg") : "";
}

// Shapes a kept topic like a base list row: ids as integers, praise and flags as "0", commentcount
// as the number 0. The unread count is added only for the own-topics list.
pf::Value postsTopicRow(const pf::Value& topic, const SampleState& state, bool own) {
    const std::string sid = pf::textAt(topic, "userid");
    pf::Value e = pf::Value::object();
    e["topicid"] = pf::integerAt(topic, "topicid");
    e["topictitle"] = pf::textAt(topic, "topictitle");
    e["topiccontent"] = pf::textAt(topic, "topiccontent");
    e["userid"] = pf::integerAt(topic, "userid");
    e["username"] = postsUserName(state, sid);
    e["userimgurl"] = postsUserPicture(state, sid);
    e["userimgguid"] = "head" + sid;
    e["userimgformat"] = ".jpg";
    postsTopicPicture(e, pf::textAt(topic, "uploadimgguid"));
    e["uploadimgformat"] = ".jpg";
    e["praisecount"] = "0";
    e["commentcount"] = 0;
    e["ispraise"] = "0";
    e["datetime"] = pf::textAt(topic, "datetime");
    e["totopstatus"] = "0";
    e["colstatus"] = "0";
    if (own) e["unreadtopiccommentcount"] = 0;
    return e;
}

// A topic praised here shows it, once, in its count.
bool postsRaisePraise(const pf::Value& praises, pf::Value& row) {
    // The `ispraise` check keeps the count from rising twice when the base row already shows the
    // praise. Otherwise "4" becomes "5".
    if (!row.is_object() || !postsPraised(praises, pf::textAt(row, "topicid")) || pf::textAt(row, "ispraise") == "1")
        return false;
    row["ispraise"] = "1";
    row["praisecount"] = std::to_string(pf::integerAt(row, "praisecount") + 1);
    return true;
}

// The sample user's topics that were praised here, newest praise first: title, text, praise.
struct PostsOwnPraise {
    std::string topicid, title, content;
    pf::Value praise;
};

// The text comes from SampleForum::ownTopic, then from a topic the sample user kept, then from a
// kept edit, each later source overriding the earlier. Praises of topics found in none of them are
// dropped, as are praises of deleted topics.
std::vector<PostsOwnPraise> postsOwnPraises(const SampleState& state) {
    const pf::Value praises = state.group("praises");
    const pf::Value edits = state.group("edits");
    const pf::Value deleted = state.group("deleted");
    const pf::Value written = state.list("topics", "all");
    std::vector<PostsOwnPraise> own;
    for (const auto& [id, praise] : praises.items()) {
        if (!postsPraised(praises, id) || pf::booleanAt(deleted, id)) continue;
        std::optional<std::pair<std::string, std::string>> topic;
        if (const auto made = SampleForum::ownTopic(sampleNumber(id)))
            topic = std::make_pair(pf::nonLossyASCIIEncode(made->first), pf::nonLossyASCIIEncode(made->second));
        for (const auto& t : written)
            if (pf::textAt(t, "topicid") == id && pf::integerAt(t, "userid") == SamplePosts::kSampleUser)
                topic = std::make_pair(pf::textAt(t, "topictitle"), pf::textAt(t, "topiccontent"));
        if (!topic) continue;
        if (const pf::Value& edit = pf::member(edits, id); edit.is_object())
            topic = std::make_pair(pf::textAt(edit, "topictitle"), pf::textAt(edit, "topiccontent"));
        own.push_back({id, topic->first, topic->second, praise});
    }
    // Sorts by the kept millisecond text read as an integer. std::sort is not stable, so praises
    // with equal times have no fixed order.
    std::sort(own.begin(), own.end(), [](const PostsOwnPraise& a, const PostsOwnPraise& b) {
        return pf::integerAt(a.praise, "datetime") > pf::integerAt(b.praise, "datetime");
    });
    return own;
}

// The likes of the message centre: the praises of the user's own topics first.
void postsLikes(const SampleState& state, pf::Value& reply) {
    // Does nothing when the reply has no unreadlist array.
    pf::Value& list = reply["unreadlist"];
    if (!list.is_array()) return;
    pf::Value liked = pf::Value::array();
    for (const auto& p : postsOwnPraises(state)) {
        // A praise kept as a bare true has no sid, so it is credited to the sample user.
        const std::string sid = pf::textAt(p.praise, "sid").empty() ? std::to_string(SamplePosts::kSampleUser)
                                                                    : pf::textAt(p.praise, "sid");
        pf::Value e = pf::Value::object();
        e["bepraiseuserid"] = std::to_string(SamplePosts::kSampleUser);
        e["praisedate"] = "/Date(" + pf::textAt(p.praise, "datetime") + ")/";
        e["praiseuserid"] = sid;
        e["praiseuserimgurl"] = postsUserPicture(state, sid);
        e["praiseuserimgguid"] = "";
        e["praiseusername"] = postsUserName(state, sid);
        e["topic_title"] = p.title;
        e["topic_content"] = p.content;
        e["topicid"] = p.topicid;
        // Derived from the topic number: topic 12 gives "700012".
        e["tpid"] = std::to_string(700000 + sampleNumber(p.topicid));
        liked.push_back(std::move(e));
    }
    // The praises go before the base rows, in their newest-first order.
    list.insert(list.begin(), liked.begin(), liked.end());
}

// The unread counts raised by the praises of the user's own topics.
void postsUnreadCounts(const SampleState& state, pf::Value& reply) {
    // Both fields are raised by the number of praised own topics and stored as text. Fields absent
    // from the reply stay absent.
    const auto praised = static_cast<int64_t>(postsOwnPraises(state).size());
    if (praised == 0) return;
    for (const char* field : {"unreadpraisecount", "allunreadcount"})
        if (reply.contains(field)) reply[field] = std::to_string(pf::integerAt(reply, field) + praised);
}

// On page 1 of the plain list (type empty) or the own list (type "0"), kept topics are put at the
// front: after the pinned rows in the plain list, and at the very top in the own list. Every row
// then has deletions, edits, praises and reply counts applied. Returns whether anything changed.
bool postsTopics(const SampleState& state, const SamplePosts::Param& param, pf::Value& reply) {
    pf::Value& list = reply["topiclist"];
    if (!list.is_array()) return false;
    const std::string type = param("type");
    bool changed = false;
    if (param("pageno") == "1" && (type.empty() || type == "0")) {
        pf::Value posted = pf::Value::array();
        for (const auto& t : state.list("topics", "all")) posted.push_back(postsTopicRow(t, state, type == "0"));
        changed = !posted.empty();
        postsPrepend(list, posted, type.empty());
    }
    const pf::Value edits = state.group("edits");
    const pf::Value deleted = state.group("deleted");
    const pf::Value praises = state.group("praises");
    const pf::Value replies = state.group("replies");
    // The rows are moved into a fresh array, which is simpler than erasing deleted rows while
    // iterating. The list is then replaced as a whole.
    pf::Value kept = pf::Value::array();
    for (auto& row : list) {
        const std::string id = pf::textAt(row, "topicid");
        if (pf::booleanAt(deleted, id)) {
            changed = true;
            continue;
        }
        if (const pf::Value& edit = pf::member(edits, id); edit.is_object()) {
            for (const char* field : {"topictitle", "topiccontent"}) row[field] = pf::textAt(edit, field);
            if (edit.contains("uploadimgguid")) postsTopicPicture(row, pf::textAt(edit, "uploadimgguid"));
            changed = true;
        }
        changed |= postsRaisePraise(praises, row);
        // The count is written back as an integer, even when the base gave it as text.
        if (const size_t n = pf::count(pf::member(replies, id)); n > 0) {
            row["commentcount"] = pf::integerAt(row, "commentcount") + static_cast<int64_t>(n);
            changed = true;
        }
        kept.push_back(std::move(row));
    }
    list = std::move(kept);
    return changed;
}

pf::Value postsLetterRow(const pf::Value& letter, const std::string& partner, const SampleState& state) {
    const std::string own = std::to_string(SamplePosts::kSampleUser);
    pf::Value l = pf::Value::object();
    // lid and msgid both take the letter's msgid. besenduserid is the partner of the conversation,
    // not the sender.
    l["lid"] = pf::integerAt(letter, "msgid");
    l["msgid"] = pf::integerAt(letter, "msgid");
    l["senduserid"] = pf::integerAt(letter, "senduserid");
    l["besenduserid"] = pf::integer(pf::Value(partner));
    l["createtime"] = pf::textAt(letter, "createtime");
    l["msgtext"] = pf::textAt(letter, "msgtext");
    l["singername"] = postsUserName(state, pf::textAt(letter, "senduserid"));
    l["singerimgurl"] = postsUserPicture(state, pf::textAt(letter, "senduserid"));
    l["singerimgguid"] = "";
    l["singerimgformat"] = "jpg";
    l["address"] = "北京";
    l["isattention"] = 0;
    return l;
}

// The conversations' rows: a partner written to moves to the top with the newest letter.
bool postsLetterLists(const SampleState& state, pf::Value& reply) {
    // Each partner's last kept letter decides the row. The rows are sorted by ascending msgid and
    // each is inserted at the front, so with msgids 5 and 9 the row for 9 ends on top.
    pf::Value& list = reply["letterlist"];
    if (!list.is_array()) return false;
    const pf::Value letters = state.group("letters");
    if (letters.empty()) return false;
    std::vector<std::pair<std::string, pf::Value>> newest;
    for (const auto& [partner, sent] : letters.items())
        if (!sent.empty()) newest.emplace_back(partner, sent.back());
    std::sort(newest.begin(), newest.end(), [](const auto& a, const auto& b) {
        return pf::integerAt(a.second, "msgid") < pf::integerAt(b.second, "msgid");
    });
    for (const auto& [partner, letter] : newest) {
        pf::Value row = pf::Value::object();
        // An existing base row for the partner is taken out, so the row moves instead of appearing
        // twice.
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (pf::textAt(*it, "senduserid") != partner) continue;
            row = *it;
            list.erase(it);
            break;
        }
        // An empty object means no base row was found. A new row is then made from
        // SampleUnreadLetters' partner or from fallback values, with lid set to the partner number
        // times ten.
        if (row.empty()) {
            const auto known = SampleUnreadLetters::partner(pf::integer(pf::Value(partner)));
            row["lid"] = pf::integer(pf::Value(partner)) * 10;
            row["senduserid"] = pf::integer(pf::Value(partner));
            row["besenduserid"] = SamplePosts::kSampleUser;
            row["singername"] = known ? known->name : "戏迷" + partner;
            row["singerimgurl"] = "http://{host}/pictures/" + (known ? known->picture : std::string("opera_red.png"));
            row["unreadlettercount"] = "0";
        }
        row["msgid"] = pf::integerAt(letter, "msgid");
        row["msgtext"] = pf::textAt(letter, "msgtext");
        row["createtime"] = pf::textAt(letter, "createtime");
        list.insert(list.begin(), row);
    }
    return true;
}

bool postsConversationRead(const SampleState& state, const std::string& partner) {
    return pf::booleanAt(state.group("read"), partner);
}

// The rows of conversations read since show none unread.
void postsLettersRead(const SampleState& state, pf::Value& reply) {
    pf::Value& list = reply["letterlist"];
    if (!list.is_array()) return;
    for (auto& row : list)
        if (row.is_object() && postsConversationRead(state, pf::textAt(row, "senduserid")))
            row["unreadlettercount"] = "0";
}

// A conversation's reading tells what it cleared, once, and the lists and counts show it read.
void postsReadConversation(SampleState& state, const std::string& partner, pf::Value& reply) {
    // The read mark is set only when the base reports unread letters. A conversation with nothing
    // unread is never marked.
    if (postsConversationRead(state, partner)) {
        reply["unreadcount"] = 0;
    } else if (pf::integerAt(reply, "unreadcount") > 0 && !state.set("read", partner, true)) {
        reply["unreadcount"] = 0; // not kept: the letters stay unread
    }
}

// The letters' count is the sum of the conversations' and the whole count the sum of the kinds.
void postsUnreadSum(const SampleState& state, pf::Value& reply) {
    // The letter count is recomputed from SampleUnreadLetters, with conversations marked read
    // excluded. The total is then the sum of four kinds, each read as an integer from the reply,
    // and is stored only when the reply already has that field.
    if (!reply.contains("unreadlettercount")) return;
    const pf::Value read = state.group("read");
    const int64_t letters = SampleUnreadLetters::unreadTotal(
        [&read](int64_t sid) { return pf::booleanAt(read, std::to_string(sid)); });
    reply["unreadlettercount"] = std::to_string(letters);
    int64_t all = 0;
    for (const char* kind : {"unreadlettercount", "unreadcommentcount", "unreadpraisecount", "unreadsystemcount"})
        all += pf::integerAt(reply, kind);
    if (reply.contains("allunreadcount")) reply["allunreadcount"] = std::to_string(all);
}

// A false mark removes the base row, and a true mark adds a row if none is listed. Marks that are
// not booleans are ignored. With an empty group the list is left as the base sent it.
bool postsBlackList(const SampleState& state, pf::Value& reply) {
    pf::Value& list = reply["blacklist"];
    if (!list.is_array()) return false;
    const pf::Value black = state.group("blacklist");
    if (black.empty()) return false;
    pf::Value kept = pf::Value::array();
    for (auto& row : list) {
        const pf::Value& mark = pf::member(black, pf::textAt(row, "beuserid"));
        if (mark.is_boolean() && !mark.get<bool>()) continue;
        kept.push_back(std::move(row));
    }
    for (const auto& [sid, on] : black.items()) {
        if (!on.is_boolean() || !on.get<bool>()) continue;
        const bool listed = std::any_of(
            kept.begin(), kept.end(), [&id = sid](const pf::Value& row) { return pf::textAt(row, "beuserid") == id; });
        if (listed) continue;
        const auto known = SampleUnreadLetters::partner(pf::integer(pf::Value(sid)));
        pf::Value row = pf::Value::object();
        row["beuserid"] = pf::integer(pf::Value(sid));
        row["blackname"] = known ? known->name : "戏迷" + sid;
        row["blackimgurl"] = "http://{host}/pictures/" + (known ? known->picture : std::string("opera_red.png"));
        kept.push_back(row);
    }
    list = std::move(kept);
    return true;
}

// The sample user's own rows everywhere carry the name and head picture the profile has now.
bool postsOwnRows(const std::string& name, const std::string& picture, pf::Value& v) {
    // Recursive over the whole reply. Only fields that already exist are replaced, and an empty
    // name or picture leaves its field alone. A match counts as a change even when nothing was
    // replaced.
    bool changed = false;
    if (v.is_array()) {
        for (auto& child : v) changed |= postsOwnRows(name, picture, child);
        return changed;
    }
    if (!v.is_object()) return false;
    if (pf::integerAt(v, "userid") == SamplePosts::kSampleUser) {
        if (!name.empty() && v.contains("username")) v["username"] = name;
        if (!picture.empty() && v.contains("userimgurl")) v["userimgurl"] = picture;
        changed = true;
    }
    for (auto& [key, child] : v.items()) changed |= postsOwnRows(name, picture, child);
    return changed;
}

} // namespace

std::optional<SamplePosts::Answer> SamplePosts::take(SampleState& state, const std::string& path, const Param& param,
                                                     const std::string& host, double now) {
    (void)host;
    if (path == "/mivost/insertcomment") {
        const std::string item = param("contentsid");
        // Each route's 400 body writes the result code in the same form, text or number, that its
        // postsResult call uses.
        if (!postsIsNumber(item) || param("remark").empty()) return Answer{400, R"({"result":"1001"})"};
        pf::Value reply = postsResult(true);
        reply["method"] = "insertcomment";
        // The comments already kept for the item are passed in so the answered name can be found.
        // An append that yields no id produces the 500 answer.
        const auto id =
            state.append("comments", item, postsComment(state, param, state.list("comments", item), now), "commentid");
        return postsKept(id.has_value(), reply);
    }
    if (path == "/mivost/UpdateContentComment") {
        // The reply is built by an immediately invoked lambda.
        return postsKept(state.remove("comments", "", "commentid", param("commentid")).has_value(), [] {
            pf::Value reply = postsResult(true);
            reply["method"] = "UpdateContentComment";
            return reply;
        }());
    }
    if (path == "/mivost/inserttopic") {
        if (param("topictitle").empty()) return Answer{400, R"({"result":"1001"})"};
        pf::Value topic = pf::Value::object();
        // Missing parameters are kept as empty text. An unusable uploadimgguid is blanked only
        // later, by postsTopicPicture.
        for (const char* field : {"topictitle", "topiccontent", "uploadimgguid"}) topic[field] = param(field);
        topic["userid"] = param("sid");
        topic["datetime"] = postsMillis(now);
        return postsKept(state.append("topics", "all", std::move(topic), "topicid").has_value(), postsResult(true));
    }
    if (path == "/mivost/EditTopic") {
        const std::string id = param("topicid");
        if (!postsIsNumber(id)) return Answer{400, R"({"result":1001})"};
        pf::Value edit = pf::Value::object();
        // All three fields are always stored. A parameter left out therefore blanks that field
        // when the edit is overlaid, and an empty guid removes the topic's picture.
        for (const char* field : {"topictitle", "topiccontent", "uploadimgguid"}) edit[field] = param(field);
        return postsKept(state.set("edits", id, std::move(edit)), postsResult(false));
    }
    if (path == "/mivost/UpdateTopic") {
        const std::string id = param("topicid");
        if (!postsIsNumber(id)) return Answer{400, R"({"result":1001})"};
        // Deletion is only a mark: overlay drops the row and postsOwnPraises skips its praises.
        return postsKept(state.set("deleted", id, true), postsResult(false));
    }
    if (path == "/mivost/insertforumcomment") {
        const std::string topic = param("topicid");
        if (!postsIsNumber(topic) || param("remark").empty()) return Answer{400, R"({"result":"1001"})"};
        const auto id =
            state.append("replies", topic, postsComment(state, param, state.list("replies", topic), now), "commentid");
        return postsKept(id.has_value(), postsResult(true));
    }
    if (path == "/mivost/UpdateForumComment") {
        return postsKept(state.remove("replies", "", "commentid", param("commentid")).has_value(), postsResult(true));
    }
    if (path == "/mivost/TopicPraised") {
        const std::string id = param("topicid");
        if (!postsIsNumber(id)) return Answer{400, R"({"result":"1001"})"};
        // The channel counts one praise of a topic per user, and refuses the next.
        if (postsPraised(state.group("praises"), id)) return Answer{200, R"({"result":"1001"})"};
        pf::Value praise = pf::Value::object();
        praise["sid"] = param("sid");
        praise["datetime"] = postsMillis(now);
        return postsKept(state.set("praises", id, std::move(praise)), postsResult(true));
    }
    if (path == "/mivost/InsertLetter") {
        const std::string partner = param("besenduserid");
        if (!postsIsNumber(partner) || param("messagetext").empty()) return Answer{400, R"({"result":1001})"};
        // A blacklisted partner gets answer 1012 and the letter is not kept.
        if (pf::booleanAt(state.group("blacklist"), partner)) {
            pf::Value reply = pf::Value::object();
            reply["result"] = 1012;
            return postsAnswer(reply);
        }
        pf::Value letter = pf::Value::object();
        // The sender's id is taken from the request as given. Only the partner's id was checked.
        letter["senduserid"] = pf::integer(pf::Value(param("senduserid")));
        letter["msgtext"] = param("messagetext");
        letter["createtime"] = postsMillis(now);
        return postsKept(state.append("letters", partner, std::move(letter), "msgid").has_value(), postsResult(false));
    }
    if (path == "/mivost/InsertBlackList" || path == "/mivost/updateBlackUserStatus") {
        const std::string other = param("otheruserid");
        if (!postsIsNumber(other)) return Answer{400, R"({"result":1001})"};
        // Both routes share one mark: InsertBlackList sets it true and the other route false.
        // postsBlackList later hides the false ones.
        return postsKept(state.set("blacklist", other, path == "/mivost/InsertBlackList"), postsResult(false));
    }
    if (path == "/get.mvc/updateSingerInfo") {
        const std::string sid = param("sid");
        if (!postsIsNumber(sid)) return Answer{400, R"({"result":"1001"})"};
        // Only non-empty parameters overwrite, so fields left out keep their earlier values. After
        // keeping the change, the call returns nullopt.
        pf::Value profile = state.value("profile", sid);
        if (!profile.is_object()) profile = pf::Value::object();
        for (const char* field : {"singername", "address", "singerimgguid"})
            if (!param(field).empty()) profile[field] = param(field);
        if (!state.set("profile", sid, std::move(profile))) return postsNotKept();
        return std::nullopt;
    }
    const bool report = path == "/mivost/report" ||
                        (path == "/mivost/api" &&
                         (param("method") == "insertcommentreport" || param("method") == "insertfeedbackhelp"));
    if (report) {
        pf::Value entry = pf::Value::object();
        for (const char* field : {"method", "sid", "commentid", "topicid", "reporttype", "feedbackhelptitle"})
            if (!param(field).empty()) entry[field] = param(field);
        entry["datetime"] = postsMillis(now);
        // Reports are grouped by their method, or under "report" when there is none.
        if (!state.append("reports", param("method").empty() ? "report" : param("method"), std::move(entry)))
            return postsNotKept();
        return std::nullopt;
    }
    return std::nullopt;
}

void SamplePosts::overlay(SampleState& state, const std::string& path, const Param& param, pf::Value& reply,
                          const BasePage& basePage) {
    // Replies that are not objects are left untouched, including by the final pass over the own
    // rows.
    if (!reply.is_object()) return;
    if (path == "/mivost/comment") {
        postsAppendedPage(reply["commentlist"], state.list("comments", param("contentsid")), param, basePage);
    } else if (path == "/mivost/api") {
        postsRaiseCounts(reply, state.group("comments"));
        // Vote replies also get their voter counts from SampleVotePages::countVoters.
        if (param("method") == "vote") SampleVotePages::countVoters(state, reply);
    } else if (path == "/mivost/topic") {
        postsTopics(state, param, reply);
    } else if (path == "/mivost/forumcomment") {
        postsAppendedPage(reply["commentlist"], state.list("replies", param("topicid")), param, basePage);
    } else if (path == "/mivost/GetLetterList") {
        const std::string partner = param("beletteruserid");
        pf::Value& list = reply["letterlist"];
        if (!list.is_array()) list = pf::Value::array();
        // The user's own letters, older ones too, carry the picture and name the profile has now.
        const std::string own = std::to_string(kSampleUser);
        const pf::Value profile = state.value("profile", own);
        for (auto& row : list) {
            if (!row.is_object() || pf::textAt(row, "senduserid") != own) continue;
            if (!pf::textAt(profile, "singerimgguid").empty()) row["singerimgurl"] = postsUserPicture(state, own);
            if (!pf::textAt(profile, "singername").empty()) row["singername"] = pf::textAt(profile, "singername");
        }
        // Kept letters are appended after the base rows, and only on page 1.
        if (param("pageno") == "1")
            for (const auto& letter : state.list("letters", partner))
                list.push_back(postsLetterRow(letter, partner, state));
        postsReadConversation(state, partner, reply);
    } else if (path == "/mivost/GetMyLetterList" || path == "/mivost/GetUnReadLetterList") {
        // The read marks apply on every page, but kept conversations are merged only into page 1.
        if (param("pageno") == "1") postsLetterLists(state, reply);
        postsLettersRead(state, reply);
    } else if (path == "/mivost/GetMyBackList") {
        postsBlackList(state, reply);
    } else if (path == "/get.mvc/getSingerModels") {
        const pf::Value profile = state.value("profile", std::to_string(kSampleUser));
        pf::Value& models = reply["models"];
        if (profile.is_object() && models.is_object()) {
            for (const auto& [field, value] : profile.items()) models[field] = value;
            if (!pf::textAt(profile, "singerimgguid").empty())
                models["singerimgurl"] = postsUserPicture(state, std::to_string(kSampleUser));
        }
    } else if (path == "/mivost/GetUnReadBePraiseTopic" && param("pageno") == "1") {
        postsLikes(state, reply);
    } else if (path == "/mivost/GetAllUnreadedInfoCount") {
        // The praise counts are added before the sum is taken, so the total includes them.
        postsUnreadCounts(state, reply);
        postsUnreadSum(state, reply);
    } else if (path == "/mivost/GetUnReadTopicComment") {
        const pf::Value praises = state.group("praises");
        if (pf::Value& list = reply["topiccommentlist"]; list.is_array())
            for (auto& row : list) postsRaisePraise(praises, row);
    }
    // Runs for every path, after the branch above.
    const pf::Value profile = state.value("profile", std::to_string(kSampleUser));
    const std::string name = pf::textAt(profile, "singername");
    const std::string picture = pf::textAt(profile, "singerimgguid").empty()
                                    ? std::string()
                                    : postsUserPicture(state, std::to_string(kSampleUser));
    if (!name.empty() || !picture.empty()) postsOwnRows(name, picture, reply);
}

} // namespace sample
