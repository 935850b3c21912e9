/*
 * Holds the composer logic shared by topic screens: input checks, the remaining count and send
 * color, picking, fitting and storing a picture, then sending a new topic or an edit. A send runs
 * sendButtonClick, check and send, then an object-storage put when a fresh picture needs one, and
 * uploadTextData once the put finishes or at once otherwise. New topics answer through
 * requestFinished or requestFailed, edits through editAnswered; a success calls leaveLater, which
 * calls the subclass's leave. m_imageGuid, m_selectedImage, m_keepsOldPicture and m_imageIsUpload
 * together decide whether a picture is uploaded and which guid the request carries.
 */
#include "forum/TopicPostForm.h"

#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/ObjectStorageClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "widgets/CustomAlertView.h"
#include "widgets/KeyboardObservers.h"
#include "widgets/QBLoadingView.h"
#include "widgets/TWEmojiKeyBoard.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Reads a field of the stored user record as text.
std::string topicPostRecordText(const pf::Value& record, const char* key) { return pf::textAt(record, key); }

} // namespace

// Order decides the message: an empty title wins over everything. The title arrives trimmed; the
// text is trimmed only to test for emptiness, so its surrounding spaces still count toward its
// limit. Lengths are UTF-16 units, so an emoji outside the basic plane counts as two.
TopicPostForm::Check TopicPostForm::check(const std::string& trimmedTitle, const std::string& text) {
    if (trimmedTitle.empty()) return Check::NoTitle;
    if (pf::trimWhitespace(text).empty()) return Check::NoText;
    if (pf::utf16Length(trimmedTitle) > static_cast<size_t>(kTitleMaxCount)) return Check::TitleTooLong;
    if (pf::utf16Length(text) > static_cast<size_t>(kInfoMaxCount)) return Check::TextTooLong;
    return Check::Ok;
}

// Check::Ok yields an empty string.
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
    // Negative when over: a 32-unit title against a limit of 30 gives -2, which countColor shows
    // in red.
    return limit - static_cast<int>(pf::utf16Length(text));
}

pf::Color TopicPostForm::countColor(int remaining) { return remaining < 0 ? pf::Color::red255() : pf::Color::black(); }

pf::Color TopicPostForm::sendColor(const std::string& title, const std::string& text) {
    // Tested on the raw texts, so a title of only spaces still turns the button red; check rejects
    // it on send.
    return !title.empty() && !text.empty() ? QBUtil::colorWithRed(207, 47, 32) : QBUtil::colorWithRed(135, 135, 135);
}

void TopicPostForm::showRemaining(pf::Label& counter, int limit, const std::string& text) {
    const int left = remaining(limit, text);
    counter.setText(std::to_string(left));
    counter.setTextColor(countColor(left));
}

std::string TopicPostForm::insertTopicURL(const std::string& text, const std::string& title, const std::string& guid) {
    // sid is the user id parsed as a base-10 number; text that is not a number gives 0.
    const int64_t sid = std::strtoll(pf::text(WDUserManager::getUserID()).c_str(), nullptr, 10);
    // Every field travels in the URL's query even though the request is sent as POST; pkey is
    // empty when the user has none.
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
    // sid and pkey come from the stored user record as text, unlike the insert path's parsed id;
    // title and text are encoded non-lossily, as topicEdited passes them on.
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

// Only pictures wider than kMaxPictureWidth shrink, keeping their aspect ratio: one twice the
// limit wide becomes the limit wide with half its height. Null gives null.
pf::ImagePtr TopicPostForm::fittedPicture(const pf::ImagePtr& picture) {
    if (!picture) return nullptr;
    const pf::Size size = picture->size();
    if (size.width <= kMaxPictureWidth) return picture;
    const double factor = kMaxPictureWidth / size.width;
    return QBUtil::imageByScalingAndCroppingForSize({kMaxPictureWidth, size.height * factor}, picture);
}

bool TopicPostForm::isSafeGuid(const std::string& guid) {
    // Accepts 1 to 64 ASCII letters, digits, underscores or hyphens; this test guards both the
    // temp file name and the storage object key.
    if (guid.empty() || guid.size() > 64) return false;
    for (char c : guid) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string TopicPostForm::picturePath(const std::string& guid) {
    // Other guids are hashed into a plain file name; the same guid always gives the same path, so
    // the picker's write and the later upload meet at one file.
    const std::string name = isSafeGuid(guid) ? guid : pf::md5Hex(guid);
    return pf::Paths::join(pf::Paths::tmp(), name + kPictureFormat);
}

bool TopicPostForm::writePicture(const pf::ImagePtr& picture, const std::string& path) {
    if (!picture) return false;
    // Full-quality JPEG, written atomically; false on a null picture or a failed encode or write.
    const auto jpeg = picture->jpegData(1.0);
    return jpeg && pf::Files::writeAtomic(path, *jpeg);
}

std::shared_ptr<pf::ObjectStorageClient> TopicPostForm::makeStorageClient() {
    // Endpoint and keys are read from configuration at each call.
    return pf::ObjectStorageClient::create(pf::Config::text("storage.endpoint"),
                                           pf::Config::text("storage.accessKeyId"),
                                           pf::Config::text("storage.accessKeySecret"));
}

std::string TopicPostForm::newPictureGuid() { return QBUtil::get_uuid(); }

// Clock time of the environment's now in 24-hour HH:mm form.
std::string TopicPostForm::getTime() { return pf::DateFormatter("HH:mm").format(pf::Environment::current().now()); }

std::string TopicPostForm::postFailureText(int64_t code, bool namesExpiredLogin) {
    // Only the too-frequent code and, when namesExpiredLogin asks, the expired-login code get
    // their own text; every other code, including 0 for an unreadable reply, gets the generic one.
    if (code == QBServer::kResultTooFrequent) return "发帖频率过于频繁";
    if (code == QBServer::kResultLoginExpired && namesExpiredLogin) return "登录信息过期，请重新登录";
    return "发帖失败";
}

TopicPostForm::~TopicPostForm() {
    // Drops the keyboard observers registered by observeKeyboard and cancels any request still
    // running.
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_topicRequest) m_topicRequest->cancel();
    if (m_pictureRequest) m_pictureRequest->cancel();
}

void TopicPostForm::observeKeyboard() {
    // Needs sharedSelf, so it works only once the form is owned by a shared_ptr.
    observeKeyboardShowAndHide(sharedSelf<TopicPostForm>(), &TopicPostForm::keyboardWillShow,
                               &TopicPostForm::keyboardWillHide);
}

// MARK: Editing

bool TopicPostForm::textFieldShouldReturn(pf::TextField& textField) {
    // Return on the title only drops focus; it never sends.
    textField.resignFirstResponder();
    return true;
}

void TopicPostForm::updateSendColor() {
    m_sendButton->setTitleColor(sendColor(m_titleTextField->text(), m_infoTextView->text()));
}

void TopicPostForm::titleChanged() {
    updateSendColor();
    // The counter switches to the title limit on each title change, even if it was showing the
    // text's count.
    showRemaining(*m_countLabel, kTitleMaxCount, m_titleTextField->text());
}

void TopicPostForm::textViewDidChange(pf::TextView&) {
    updateSendColor();
    // The placeholder shows only for an empty text.
    m_promptLabel->setHidden(!m_infoTextView->text().empty());
    showRemaining(*m_countLabel, kInfoMaxCount, m_infoTextView->text());
}

void TopicPostForm::focusMoved(bool onText, pf::View& pictureButton) {
    // m_istitlefeild records title focus and stops toggleEmojiKeyBoard while it is set.
    m_istitlefeild = !onText;
    m_faceBtn->setHidden(!onText);
    pictureButton.setHidden(!onText);
    if (onText) showRemaining(*m_countLabel, kInfoMaxCount, m_infoTextView->text());
    else showRemaining(*m_countLabel, kTitleMaxCount, m_titleTextField->text());
}

void TopicPostForm::toggleEmojiKeyBoard() {
    if (m_istitlefeild) return;
    m_emoji.toggle(m_infoTextView);
    // After toggling, the text view takes focus back so the chosen keyboard shows there.
    m_infoTextView->becomeFirstResponder();
}

std::string TopicPostForm::showTopic(const pf::Value& topic) {
    // Texts pass through shownText before display. With a picture URL the guid is kept and
    // m_keepsOldPicture set, so an edit that leaves the picture alone sends the old guid again.
    m_topic = topic;
    m_titleTextField->setText(QBServer::shownText(pf::textAt(topic, "topictitle")));
    m_infoTextView->setText(QBServer::shownText(pf::textAt(topic, "topiccontent")));
    m_promptLabel->setHidden(true);
    const std::string url = pf::textAt(topic, "uploadimgurl");
    if (url.empty()) return url;
    m_deletePictureButton->setHidden(false);
    const std::string guid = pf::textAt(topic, "uploadimgguid");
    m_imageGuid = guid;
    m_keepsOldPicture = true;
    // The old picture is fetched in the background to become m_selectedImage and to fill its temp
    // file.
    m_pictureRequest = pf::HttpRequest::requestWithURL(url);
    std::weak_ptr<TopicPostForm> weak = sharedSelf<TopicPostForm>();
    m_pictureRequest->setCompletionBlock([weak, guid](pf::HttpRequest& request) {
        auto me = weak.lock();
        // A late reply is dropped if the picture was deleted, which clears m_keepsOldPicture, or
        // replaced by a pick, which changes the guid.
        if (!me || !me->m_keepsOldPicture || me->m_imageGuid != guid) return;
        auto picture = pf::Image::fromData(request.responseData());
        if (!picture) return;
        // A failed write is only logged; the picture is still taken.
        if (!writePicture(picture, picturePath(guid))) pf::devLog("topic picture could not be written");
        me->m_selectedImage = picture;
    });
    m_pictureRequest->startAsynchronous();
    return url;
}

// MARK: Picture

void TopicPostForm::actionSheetClickedButtonAtIndex(pf::ActionSheet&, int buttonIndex) {
    // 0 opens the camera, 1 the source in m_albumSource; any other index does nothing.
    if (buttonIndex != 0 && buttonIndex != 1) return;
    const bool camera = buttonIndex == 0;
    // Without a camera only a log line is written and no picker opens.
    if (camera && !pf::ImagePickerController::isSourceTypeAvailable(pf::ImagePickerSourceType::Camera)) {
        pf::devLog("not support camera");
        return;
    }
    auto picker = pf::ImagePickerController::create();
    picker->setSourceType(camera ? pf::ImagePickerSourceType::Camera : m_albumSource);
    picker->setDelegate(std::static_pointer_cast<pf::ImagePickerControllerDelegate>(sharedSelf<TopicPostForm>()));
    presentPicker(picker);
}

void TopicPostForm::presentPicker(const std::shared_ptr<pf::ImagePickerController>& picker) {
    presentViewController(picker, true);
}

void TopicPostForm::closePicker(pf::ImagePickerController&) { dismissViewControllerAnimated(true); }

// A picked picture is fitted, named by a new guid and written to its file at once.
void TopicPostForm::imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                                       const pf::ImagePickerInfo& info) {
    // The picker is dismissed first, even when no picture came back.
    closePicker(picker);
    auto picture = fittedPicture(info.originalImage);
    if (!picture) return;
    // Each pick gets a fresh guid and clears both flags, so send uploads it and a pending download
    // of the old picture is ignored.
    m_imageGuid = newPictureGuid();
    m_selectedImage = picture;
    m_keepsOldPicture = false;
    m_imageIsUpload = false;
    // The file is written now because send uploads from picturePath of this same guid.
    if (!writePicture(picture, picturePath(m_imageGuid))) pf::devLog("topic picture could not be written");
    showPicture(picture);
    m_deletePictureButton->setHidden(false);
}

void TopicPostForm::imagePickerControllerDidCancel(pf::ImagePickerController& picker) { closePicker(picker); }

void TopicPostForm::deletePicture() {
    // Clearing m_keepsOldPicture along with m_selectedImage makes uploadTextData send an empty
    // guid; m_imageGuid itself is left as it was.
    m_deletePictureButton->setHidden(true);
    showPicture(nullptr);
    m_selectedImage = nullptr;
    m_keepsOldPicture = false;
}

// MARK: Sending

void TopicPostForm::sendButtonClick() {
    const std::string title = pf::trimWhitespace(m_titleTextField->text());
    // The trimmed title is written back, so what is checked is also what uploadTextData reads and
    // sends; the text keeps its spaces.
    m_titleTextField->setText(title);
    const auto failed = check(title, m_infoTextView->text());
    if (failed != Check::Ok) {
        // A failed check shows its message and sends nothing.
        showCheckMessage(checkMessage(failed));
        return;
    }
    send();
}

void TopicPostForm::send() {
    view()->endEditing(true);
    // The waiting view stays up until a reply, a failure or the leave.
    showWaitingView();
    // An unsafe guid names no object: its picture stays where the server has it.
    if (m_selectedImage && !m_imageIsUpload && isSafeGuid(m_imageGuid)) {
        // The put's outcome comes back through objectStorageDidFinish or objectStorageDidFail,
        // which go on with the text or stop.
        m_aliClient
            ->putObject(pf::Config::text("storage.forumBucket"), m_imageGuid + kPictureFormat, picturePath(m_imageGuid),
                        pf::ObjectMetadata{})
            ->start();
        return;
    }
    // Reached with no picture, one already uploaded, or an unsafe guid: the text goes at once.
    uploadTextData();
}

void TopicPostForm::objectStorageDidFinish(pf::ObjectStoragePut&, const pf::ObjectStorageResult&) {
    // Marked uploaded so another send after a failed topic request does not upload again.
    m_imageIsUpload = true;
    uploadTextData();
}

void TopicPostForm::objectStorageDidFail(pf::ObjectStoragePut&, const pf::ObjectStorageError&) {
    hideWaitingView();
    // No topic request is made; m_imageIsUpload stays false, so the next send tries the put again.
    showToast("图片上传失败");
}

void TopicPostForm::uploadTextData() {
    const std::string title = m_titleTextField->text();
    const std::string text = m_infoTextView->text();
    // A guid is sent only with a picture or a kept old one: after deletePicture both are false and
    // the guid is empty.
    const std::string guid = m_selectedImage || m_keepsOldPicture ? m_imageGuid : std::string();
    // A new topic is requested from insertTopicURL and answered through requestFinished or
    // requestFailed; an edit is posted with WDHttpTool and answered through editAnswered.
    if (!editsTopic()) {
        m_topicRequest = pf::HttpRequest::requestWithURL(insertTopicURL(text, title, guid));
        m_topicRequest->setRequestMethod("POST");
        m_topicRequest->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<TopicPostForm>()));
        m_topicRequest->startAsynchronous();
        return;
    }
    std::weak_ptr<TopicPostForm> weak = sharedSelf<TopicPostForm>();
    WDHttpTool::PostWithUrlString(
        editTopicURL(), editTopicFields(pf::textAt(m_topic, "topicid"), title, text, guid),
        [weak, title, text](const pf::Value& reply) {
            if (auto me = weak.lock()) me->editAnswered(QBServer::resultCode(reply), title, text);
        },
        [weak](const pf::HttpError&) {
            // A network error reaches editAnswered as code 0 with empty texts.
            if (auto me = weak.lock()) me->editAnswered(0, {}, {});
        });
}

void TopicPostForm::editAnswered(int64_t code, const std::string& title, const std::string& text) {
    // On failure the waiting view goes away and a toast gives editFailureText.
    if (code != QBServer::kResultSuccess) {
        hideWaitingView();
        showToast(editFailureText(code));
        return;
    }
    // On success the waiting view stays up; the subclass is told, then the screen leaves after
    // kLeaveDelay.
    topicEdited(title, text);
    leaveLater();
}

// The same text for every failure code.
std::string TopicPostForm::editFailureText(int64_t) const { return "发送失败!"; }

void TopicPostForm::requestFinished(pf::HttpRequest& request) {
    hideWaitingView();
    const auto reply = pf::parseJSON(request.responseString());
    // An unparsable reply counts as code 0 and so as a failure.
    const int64_t code = reply ? QBServer::resultCode(*reply) : 0;
    if (code != QBServer::kResultSuccess) {
        showToast(postFailureText(code, namesExpiredLogin()));
        return;
    }
    showToast("发帖成功");
    // topicPosted runs between the success toast and the delayed leave.
    topicPosted();
    leaveLater();
}

void TopicPostForm::requestFailed(pf::HttpRequest&) {
    hideWaitingView();
    showToast("发帖失败");
}

void TopicPostForm::leaveLater() {
    std::weak_ptr<TopicPostForm> weak = sharedSelf<TopicPostForm>();
    // The weak capture lets a form that is already gone skip leave.
    pf::Environment::current().runLoop().after(kLeaveDelay, [weak] {
        if (auto me = weak.lock()) me->leave();
    });
}

void TopicPostForm::showWaitingView() {
    // Raised above every existing subview before it is shown.
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void TopicPostForm::hideWaitingView() { m_loadingView->setHidden(true); }

// In the middle of the screen, across its width.
void TopicPostForm::showToast(const std::string& text) {
    const pf::Rect frame = view()->frame();
    // 60 points high and centered vertically: on a 667-point view it starts at y (667 - 60) / 2 =
    // 303.5.
    auto toast = CustomAlertView::initWithFrame({0, (frame.height() - 60) / 2, frame.width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}
