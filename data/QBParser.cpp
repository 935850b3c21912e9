#include "data/QBParser.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "platform/foundation/DateFormatter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr int kNews = 1;
constexpr int kVideo = 2;
constexpr int kPoem = 3;

// The platform's intValue: 32 bits, clamped.
int int32(int64_t i) {
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i);
}
int int32At(const pf::Value& v, std::string_view key) { return int32(pf::integerAt(v, key)); }

// A number truncated toward zero into 32 bits.
int truncated(double d) {
    if (std::isnan(d)) return 0;
    if (d <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (d >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(d);
}

float toFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(d, -kMax, kMax));
}

// What one content entry becomes, and whether a generic item gets its author.
enum class Kind { News, Video, Poem, Item };

Kind kindOfCategory(int64_t category) {
    switch (category) {
    case kNews: return Kind::News;
    case kVideo: return Kind::Video;
    case kPoem: return Kind::Poem;
    default: return Kind::Item;
    }
}

// One date formatter for every reply: an ICU formatter costs far more to build than to use.
class Reader {
public:
    Reader() : m_display(pf::DateFormatter::shared("yyyy/MM/dd")) {}

    std::string displayDate(const pf::Value& time) const {
        return m_display.format(QBParser::dateFromJsonStr(pf::text(time)));
    }

    QBContentItem entry(const pf::Value& e, Kind kind, bool itemAuthor) const {
        const pf::Value& attachment = pf::member(e, "attachment");
        const int id = int32At(e, "contentsid");
        std::string title = pf::textAt(e, "contentstitle");
        const bool hasVideo = pf::integerAt(e, "ishavevideo") != 0;
        std::string date = displayDate(pf::member(e, "contentsdate"));
        std::string comments = pf::text(e, "commentcount", "0");
        std::string guid = pf::textAt(attachment, "attachmentguid");
        const int width = int32At(attachment, "attachmentwidth");
        const int height = int32At(attachment, "attachmentheight");
        std::string url = pf::textAt(attachment, "attachmentimgurl");
        switch (kind) {
        case Kind::News: {
            auto n = std::make_shared<QBNews>();
            n->newsID = id;
            n->newsTitle = std::move(title);
            n->hasVideo = hasVideo;
            n->newsDate = std::move(date);
            n->newsAuthor = pf::textAt(e, "poemauthor");
            n->commentCount = std::move(comments);
            n->newsImageGuid = std::move(guid);
            n->newsImageWidth = width;
            n->newsImageHeight = height;
            n->newsImageUrl = std::move(url);
            return n;
        }
        case Kind::Video: {
            auto v = std::make_shared<QBVideo>();
            v->videoID = id;
            v->videoTitle = std::move(title);
            v->hasVideo = hasVideo;
            v->videoDate = std::move(date);
            v->commentCount = std::move(comments);
            v->videoUrl = pf::textAt(e, "videositeurl");
            v->videoImageGuid = std::move(guid);
            v->videoImageWidth = width;
            v->videoImageHeight = height;
            v->videoImageUrl = std::move(url);
            return v;
        }
        case Kind::Poem: {
            auto p = std::make_shared<QBPoem>();
            p->poemID = id;
            p->poemTitle = std::move(title);
            p->hasVideo = hasVideo;
            p->poemDate = std::move(date);
            p->poemAuthors = pf::textAt(e, "poemauthor");
            p->commentCount = std::move(comments);
            p->poemImageGuid = std::move(guid);
            p->poemImageWidth = width;
            p->poemImageHeight = height;
            p->poemImageUrl = std::move(url);
            return p;
        }
        case Kind::Item: break;
        }
        auto i = std::make_shared<QBItem>();
        i->categoryName = pf::textAt(e, "categoryname");
        i->categoryID = int32At(e, "categoryid");
        i->itemID = id;
        i->itemTitle = std::move(title);
        i->hasVideo = hasVideo;
        i->itemDate = std::move(date);
        if (itemAuthor) i->itemAuthor = pf::textAt(e, "poemauthor");
        i->commentCount = std::move(comments);
        i->itemImageGuid = std::move(guid);
        i->itemImageWidth = width;
        i->itemImageHeight = height;
        i->itemImageUrl = std::move(url);
        return i;
    }

    // Every entry of list as `kind`; with byCategory each entry chooses by its "categoryid".
    void entries(const pf::Value& list, Kind kind, bool byCategory, bool itemAuthor, QBContentList& out) const {
        const size_t n = pf::count(list);
        out.reserve(out.size() + n);
        for (size_t i = 0; i < n; ++i) {
            const pf::Value& e = pf::element(list, i);
            out.push_back(entry(e, byCategory ? kindOfCategory(pf::integerAt(e, "categoryid")) : kind, itemAuthor));
        }
    }

    QBItemLists itemLists(const pf::Value& content, Kind kind, bool byCategory, bool itemAuthor) const {
        QBItemLists lists;
        entries(pf::member(content, "list"), kind, byCategory, itemAuthor, lists.itemlist);
        entries(pf::member(content, "lunbolist"), kind, byCategory, itemAuthor, lists.carousellist);
        return lists;
    }

    QBTouPiaoList votes(const pf::Value& content) const {
        QBTouPiaoList votes;
        const pf::Value& list = pf::member(content, "votelist");
        for (size_t i = 0, n = pf::count(list); i < n; ++i) {
            const pf::Value& e = pf::element(list, i);
            const pf::Value& attachment = pf::member(e, "attachment");
            QBTouPiao t;
            t.toupiaoID = int32At(e, "voteid");
            t.toupiaoTitle = pf::textAt(e, "votetitle");
            t.toupiaoDate = displayDate(pf::member(e, "datetime"));
            t.toupiaoVoteContent = pf::textAt(e, "votecontent");
            t.Jointoupiao = std::to_string(int32At(e, "voteusercount"));
            t.toupiaovoteid = pf::member(e, "voteid");
            t.toupiaoAttachmentid = pf::member(e, "attachmentid");
            t.toupiaoIsVote = pf::member(e, "isover");
            t.toupiaoImageUrl = pf::textAt(attachment, "attachmentimgurl");
            t.toupiaoImageGuid = pf::textAt(attachment, "attachmentguid");
            t.toupiaoImageWidth = truncated(pf::numberAt(attachment, "attachmentwidth"));
            t.toupiaoImageHeight = truncated(pf::numberAt(attachment, "attachmentheight"));
            votes.push_back(std::move(t));
        }
        return votes;
    }

    QBBiZhiList papers(const pf::Value& content) const {
        QBBiZhiList papers;
        const pf::Value& list = pf::member(content, "paperlist");
        for (size_t i = 0, n = pf::count(list); i < n; ++i) {
            const pf::Value& e = pf::element(list, i);
            const pf::Value& attachment = pf::member(e, "attachment");
            QBBiZhi b;
            b.bizhiID = int32At(e, "paperid");
            b.bizhiTitle = pf::textAt(e, "papername");
            b.bizhiDate = displayDate(pf::member(e, "datetime"));
            b.bizhiAttachmentid = pf::member(e, "attachmentid");
            b.bizhiSize = QBUtil::calculateSize(pf::integerAt(attachment, "attachmentsize"));
            b.bizhiImageUrl = pf::textAt(attachment, "attachmentimgurl");
            b.bizhiImageGuid = pf::textAt(attachment, "attachmentguid");
            b.bizhiImageWidth = toFloat(pf::numberAt(attachment, "attachmentwidth"));
            b.bizhiImageHeight = toFloat(pf::numberAt(attachment, "attachmentheight"));
            papers.push_back(std::move(b));
        }
        return papers;
    }

private:
    const pf::DateFormatter& m_display;
};

std::vector<QBShow> shows(const pf::Value& list) {
    std::vector<QBShow> shows;
    for (size_t i = 0, n = pf::count(list); i < n; ++i) {
        const pf::Value& e = pf::element(list, i);
        QBShow show;
        show.title = pf::textAt(e, "stagetitle");
        show.url = pf::textAt(e, "stageurl");
        if (!show.url.empty() && show.url.find("http://") == std::string::npos) show.url.insert(0, "http://");
        show.city = pf::textAt(e, "stagecity");
        show.theater = pf::textAt(e, "stagetheater");
        show.starttime = QBParser::dateFromJsonStr(pf::textAt(e, "starttime"));
        show.endtime = QBParser::dateFromJsonStr(pf::textAt(e, "endtime"));
        shows.push_back(std::move(show));
    }
    std::stable_sort(shows.begin(), shows.end(),
                     [](const auto& a, const auto& b) { return a.starttime < b.starttime; });
    return shows;
}

QBStageDays stages(const pf::Value& content) {
    QBStageDays days;
    const pf::DateFormatter& dayKey = pf::DateFormatter::shared("yyyy-MM-dd");
    const pf::Value& list = pf::member(content, "countlist");
    for (size_t i = 0, n = pf::count(list); i < n; ++i) {
        const pf::Value& e = pf::element(list, i);
        QBStage stage;
        stage.date = QBParser::dateFromJsonStr(pf::textAt(e, "showdatetime"));
        stage.showcount = int32At(e, "datecount");
        stage.showlist = shows(pf::member(e, "stagelist"));
        const std::string key = dayKey.format(stage.date);
        days[key] = std::move(stage);
    }
    return days;
}

} // namespace

QBParsedContent QBParser::parseDataWithContent(const pf::Value& content) {
    const std::string method = pf::textAt(content, "method");
    Reader reader;
    if (method == "category") {
        QBCategoryList categories;
        const pf::Value& list = pf::member(content, "categorylist");
        for (size_t i = 0, n = pf::count(list); i < n; ++i) {
            const pf::Value& e = pf::element(list, i);
            categories.push_back({pf::textAt(e, "categoryid"), pf::textAt(e, "categoryname")});
        }
        return categories;
    }
    if (method == "contents") return reader.itemLists(content, Kind::Item, true, false);
    if (method == "vote") return reader.votes(content);
    if (method == "paper") return reader.papers(content);
    if (method == "news") return reader.itemLists(content, Kind::News, false, false);
    if (method == "vidios") {
        QBItemLists lists = reader.itemLists(content, Kind::Video, false, false);
        if (pf::has(content, "specialthemelist")) lists.specialthemelist = pf::member(content, "specialthemelist");
        return lists;
    }
    if (method == "poems") {
        QBContentList poems;
        reader.entries(pf::member(content, "list"), Kind::Poem, false, false, poems);
        reader.entries(pf::member(content, "lunbolist"), Kind::Poem, false, false, poems);
        return poems;
    }
    if (method == "video") {
        QBContentList videos;
        reader.entries(pf::member(content, "list"), Kind::Video, false, false, videos);
        return videos;
    }
    if (method == "others") return reader.itemLists(content, Kind::Item, false, true);
    if (method == "stagecount") return stages(content);
    return std::monostate{};
}

QBContentList QBParser::parseSearchResultWithContent(const pf::Value& content, int categroyID) {
    Reader reader;
    QBContentList results;
    const bool byCategory = categroyID == 0;
    reader.entries(pf::member(content, "list"), kindOfCategory(categroyID), byCategory, true, results);
    return results;
}

double QBParser::dateFromJsonStr(std::string_view str) { return QBServer::dateFromServerTime(str); }
