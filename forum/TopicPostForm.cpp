#include "forum/TopicPostForm.h"

#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/services/ObjectStorageClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "widgets/TWEmojiKeyBoard.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::string topicPostRecordText(const pf::Value& record, const char* key) { return pf::textAt(record, key); }

} // namespace

TopicPostForm::Check TopicPostForm::check(const std::string& trimmedTitle, const std::string& text) {
    if (trimmedTitle.empty()) return Check::NoTitle;
    if (pf::trimWhitespace(text).empty()) return Check::NoText;
    if (pf::utf16Length(trimmedTitle) > static_cast<size_t>(kTitleMaxCount)) return Check::TitleTooLong;
    if (pf::utf16Length(text) > static_cast<size_t>(kInfoMaxCount)) return Check::TextTooLong;
    return Check::Ok;
}

std::string TopicPostForm::checkMessage(Check check) {
    switch (check) {
    case Check::NoTitle: return "请输入帖子标题";
    case Check::NoText: return "请输入有效的帖子内容";
    case Check::TitleTooLong: return "您输入标题字数过多\n请检查后重试";
    case Check::TextTooLong: return "您输入内容字数过多\n请检查后重试";
    case Check::Ok: break;
    }
    return {};
}

int TopicPostForm::remaining(int limit, const std::string& text) {
    return limit - static_cast<int>(pf::utf16Length(text));
}

pf::Color TopicPostForm::countColor(int remaining) { return remaining < 0 ? pf::Color::red255() : pf::Color::black(); }

pf::Color TopicPostForm::sendColor(const std::string& title, const std::string& text) {
    return !title.empty() && !text.empty() ? QBUtil::colorWithRed(207, 47, 32) : QBUtil::colorWithRed(135, 135, 135);
}

void TopicPostForm::showRemaining(pf::Label& counter, int limit, const std::string& text) {
    const int left = remaining(limit, text);
    counter.setText(std::to_string(left));
    counter.setTextColor(countColor(left));
}

void TopicPostForm::toggleEmojiKeyBoard(bool& isEmoji, std::shared_ptr<TWEmojiKeyBoard>& keyBoard,
                                        const std::shared_ptr<pf::TextView>& text) {
    if (isEmoji) {
        if (keyBoard) keyBoard->unbindKeyBoard();
        isEmoji = false;
    } else {
        isEmoji = true;
        if (!keyBoard) {
            keyBoard = TWEmojiKeyBoard::create();
            keyBoard->createEmojiKeyBoard();
        }
        keyBoard->bindKeyBoardWithTextField(text);
    }
    text->becomeFirstResponder();
}

std::string TopicPostForm::insertTopicURL(const std::string& text, const std::string& title, const std::string& guid) {
    const int64_t sid = std::strtoll(pf::text(WDUserManager::getUserID()).c_str(), nullptr, 10);
    return QBServer::url(QBServer::contentURL("inserttopic"),
                         QBParams{{"method", "inserttopic"},
                                  QBParam::community("topiccontent", text),
                                  {"sid", sid},
                                  QBParam::community("topictitle", title),
                                  {"uploadimgguid", guid},
                                  {"uploadimgformat", kPictureFormat},
                                  {"pkey", WDUserManager::getUserPkey().value_or("")}});
}

QBParams TopicPostForm::editTopicFields(const std::string& topicId, const std::string& title, const std::string& text,
                                        const std::string& guid) {
    const pf::Value record = WDUserManager::localUserInfo();
    return QBParams{{"sid", topicPostRecordText(record, "sid")},
                    {"topicid", topicId},
                    {"topictitle", pf::nonLossyASCIIEncode(title)},
                    {"topiccontent", pf::nonLossyASCIIEncode(text)},
                    {"uploadimgguid", guid},
                    {"uploadimgformat", kPictureFormat},
                    {"pkey", topicPostRecordText(record, "pkey")}};
}

std::string TopicPostForm::editTopicURL() { return QBServer::contentURL("EditTopic"); }

pf::ImagePtr TopicPostForm::fittedPicture(const pf::ImagePtr& picture) {
    if (!picture) return nullptr;
    const pf::Size size = picture->size();
    if (size.width <= kMaxPictureWidth) return picture;
    const double factor = kMaxPictureWidth / size.width;
    return QBUtil::imageByScalingAndCroppingForSize({kMaxPictureWidth, size.height * factor}, picture);
}

bool TopicPostForm::isSafeGuid(const std::string& guid) {
    if (guid.empty() || guid.size() > 64) return false;
    for (char c : guid) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string TopicPostForm::picturePath(const std::string& guid) {
    const std::string name = isSafeGuid(guid) ? guid : pf::md5Hex(guid);
    return pf::Paths::join(pf::Paths::tmp(), name + kPictureFormat);
}

bool TopicPostForm::writePicture(const pf::ImagePtr& picture, const std::string& path) {
    if (!picture) return false;
    const auto jpeg = picture->jpegData(1.0);
    return jpeg && pf::Files::writeAtomic(path, *jpeg);
}

std::shared_ptr<pf::ObjectStorageClient> TopicPostForm::makeStorageClient() {
    return pf::ObjectStorageClient::create(pf::Config::text("storage.endpoint"),
                                           pf::Config::text("storage.accessKeyId"),
                                           pf::Config::text("storage.accessKeySecret"));
}

void TopicPostForm::upload(pf::ObjectStorageClient& client, const std::string& guid) {
    client
        .putObject(pf::Config::text("storage.forumBucket"), guid + kPictureFormat, picturePath(guid),
                   pf::ObjectMetadata{})
        ->start();
}

std::string TopicPostForm::newPictureGuid() { return QBUtil::get_uuid(); }

std::string TopicPostForm::getTime() { return pf::DateFormatter("HH:mm").format(pf::Environment::current().now()); }
