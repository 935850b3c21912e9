#pragma once
// What the phone and tablet topic composers share: the limits and their checks, the two
// topic requests, the picture's size, file and object key, and the send button's colours.
#include "data/QBServer.h"
#include "platform/Forward.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"

#include <memory>
#include <string>

class TWEmojiKeyBoard;

namespace pf {
class ObjectStorageClient;
} // namespace pf

class TopicPostForm {
public:
    static constexpr int kTitleMaxCount = 30;
    static constexpr int kInfoMaxCount = 860;
    static constexpr double kMaxPictureWidth = 786;
    static constexpr double kLeaveDelay = 1.0;
    static constexpr double kKeyboardAnimation = 0.25;
    static constexpr const char* kPictureFormat = ".jpg";

    enum class Check { Ok, NoTitle, NoText, TitleTooLong, TextTooLong };
    // The first failing test on a trimmed title and the untrimmed text, in the order the
    // user is told of them.
    static Check check(const std::string& trimmedTitle, const std::string& text);
    static std::string checkMessage(Check check);
    // Limit less the text's UTF-16 length.
    static int remaining(int limit, const std::string& text);
    static pf::Color countColor(int remaining);
    static pf::Color sendColor(const std::string& title, const std::string& text);
    // The counter shows what is left of the limit, red once it is passed.
    static void showRemaining(pf::Label& counter, int limit, const std::string& text);
    // The face button: the emoji keyboard in place of the system one, or back; the text
    // keeps the focus either way.
    static void toggleEmojiKeyBoard(bool& isEmoji, std::shared_ptr<TWEmojiKeyBoard>& keyBoard,
                                    const std::shared_ptr<pf::TextView>& text);

    // "inserttopic" with its parameters in order; texts in their non-lossy form, escaped.
    static std::string insertTopicURL(const std::string& text, const std::string& title, const std::string& guid);
    // "EditTopic" form fields: texts in their non-lossy form, the form encoding is the only
    // escaping on top.
    static QBParams editTopicFields(const std::string& topicId, const std::string& title, const std::string& text,
                                    const std::string& guid);
    static std::string editTopicURL();

    // A picture wider than 786 points scaled down to that width; a narrower one unchanged.
    static pf::ImagePtr fittedPicture(const pf::ImagePtr& picture);
    // Only guids of this form name files and object keys.
    static bool isSafeGuid(const std::string& guid);
    // "<tmp>/<guid>.jpg", or the guid's MD5 hex when the guid is not safe.
    static std::string picturePath(const std::string& guid);
    // The JPEG at quality 1.0, written atomically; false when nothing could be written.
    static bool writePicture(const pf::ImagePtr& picture, const std::string& path);
    static std::shared_ptr<pf::ObjectStorageClient> makeStorageClient();
    // Starts the put of the guid's file under "<guid>.jpg" in the forum bucket.
    static void upload(pf::ObjectStorageClient& client, const std::string& guid);
    static std::string newPictureGuid();
    // "HH:mm" of now.
    static std::string getTime();

    // The composer's keyboard handlers follow the keyboard while the composer lives.
    template <class Composer>
    static void observeKeyboard(const std::shared_ptr<Composer>& composer) {
        std::weak_ptr<Composer> weak = composer;
        auto& center = pf::NotificationCenter::defaultCenter();
        const auto observer = std::static_pointer_cast<const void>(composer);
        center.addObserver(observer, pf::Keyboard::kWillShowNotification, [weak](const pf::Notification& n) {
            if (auto me = weak.lock()) me->keyboardWillShow(n);
        });
        center.addObserver(observer, pf::Keyboard::kWillHideNotification, [weak](const pf::Notification& n) {
            if (auto me = weak.lock()) me->keyboardWillHide(n);
        });
    }
    // An edited topic's picture: its guid is kept and the picture itself, fetched by an
    // ordinary request, is handed over when it arrives unless it was deleted or replaced.
    template <class Composer>
    static void keepOldPicture(const std::shared_ptr<Composer>& composer, const std::string& url,
                               const std::string& guid) {
        composer->m_imageGuid = guid;
        composer->m_keepsOldPicture = true;
        composer->m_pictureRequest = pf::HttpRequest::requestWithURL(url);
        std::weak_ptr<Composer> weak = composer;
        composer->m_pictureRequest->setCompletionBlock([weak, guid](pf::HttpRequest& request) {
            auto me = weak.lock();
            if (!me || !me->m_keepsOldPicture || me->m_imageGuid != guid) return;
            auto picture = pf::Image::fromData(request.responseData());
            if (!picture) return;
            if (!writePicture(picture, picturePath(guid))) pf::devLog("topic picture could not be written");
            me->m_selectedImage = picture;
        });
        composer->m_pictureRequest->startAsynchronous();
    }
    // A picked picture, fitted, under a new guid and written to its file; null when nothing
    // was picked.
    template <class Composer>
    static pf::ImagePtr takePickedPicture(Composer& composer, const pf::ImagePtr& original) {
        auto picture = fittedPicture(original);
        if (!picture) return nullptr;
        composer.m_imageGuid = newPictureGuid();
        composer.m_selectedImage = picture;
        composer.m_keepsOldPicture = false;
        composer.m_imageIsUpload = false;
        if (!writePicture(picture, picturePath(composer.m_imageGuid))) pf::devLog("topic picture could not be written");
        return picture;
    }
    // A custom button calling the composer's action while the composer lives.
    template <class Composer>
    static std::shared_ptr<pf::Button> makeButton(const std::shared_ptr<Composer>& composer, const pf::Rect& frame,
                                                  void (Composer::*action)()) {
        auto button = pf::Button::create(pf::ButtonType::Custom, frame);
        std::weak_ptr<Composer> weak = composer;
        button->addTarget(
            weak,
            [weak, action](pf::Control&) {
                if (auto me = weak.lock()) ((*me).*action)();
            },
            pf::ControlEvent::TouchUpInside);
        return button;
    }
};
