#pragma once
// What the phone and tablet topic composers share: the title, text, counter and picture with
// their limits and checks, the picture's upload, the two topic requests and their outcomes,
// and the send button's colours. Each composer lays out its own views and says how it tells
// the user, shows a picker and leaves.
#include "data/QBServer.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/services/ObjectStoragePut.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/EmojiKeyboardSwitch.h"

#include <cstdint>
#include <memory>
#include <string>

class QBLoadingView;
class TWEmojiKeyBoard;

namespace pf {
class ObjectStorageClient;
} // namespace pf

class TopicPostForm : public pf::ViewController,
                      public pf::TextFieldDelegate,
                      public pf::TextViewDelegate,
                      public pf::ActionSheetDelegate,
                      public pf::ImagePickerControllerDelegate,
                      public pf::HttpRequestDelegate,
                      public pf::ObjectStorageDelegate {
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
    static std::string newPictureGuid();
    // "HH:mm" of now.
    static std::string getTime();

    // The refusal of a new topic: too frequent, an expired login where the composer names it,
    // else a plain failure.
    static std::string postFailureText(int64_t code, bool namesExpiredLogin);

    explicit TopicPostForm(Token token) : pf::ViewController(token) {}
    ~TopicPostForm() override;

    const std::shared_ptr<pf::TextField>& titleTextField() const { return m_titleTextField; }
    const std::shared_ptr<pf::TextView>& infoTextView() const { return m_infoTextView; }
    const std::shared_ptr<pf::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<TWEmojiKeyBoard>& keyBoard() const { return m_emoji.keyboard(); }
    const std::string& imageGuid() const { return m_imageGuid; }
    const pf::ImagePtr& selectedImage() const { return m_selectedImage; }
    bool imageIsUpload() const { return m_imageIsUpload; }
    bool isEmojiKeyBoard() const { return m_emoji.isOn(); }
    bool istitlefeild() const { return m_istitlefeild; }

    // The trimmed title and the text checked, the user told of the first failure, else sent.
    virtual void sendButtonClick();

    bool textFieldShouldReturn(pf::TextField& textField) override;
    void textViewDidChange(pf::TextView& textView) override;
    // Button 0 takes a photo, button 1 picks one from the album.
    void actionSheetClickedButtonAtIndex(pf::ActionSheet& sheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                            const pf::ImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(pf::ImagePickerController& picker) override;
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    void objectStorageDidFinish(pf::ObjectStoragePut& put, const pf::ObjectStorageResult& result) override;
    void objectStorageDidFail(pf::ObjectStoragePut& put, const pf::ObjectStorageError& error) override;
    virtual void keyboardWillShow(const pf::Notification& n) = 0;
    virtual void keyboardWillHide(const pf::Notification& n) = 0;

protected:
    // The handlers follow the keyboard while the composer lives.
    void observeKeyboard();
    void updateSendColor();
    // The title changed: the send colour and the counter follow.
    void titleChanged();
    // The title or the text took the focus: the face button and the picture's button show
    // only for the text, and the counter counts what has the focus.
    void focusMoved(bool onText, pf::View& pictureButton);
    // The face button: the emoji keyboard in place of the system one, or back; the text
    // keeps the focus either way.
    void toggleEmojiKeyBoard();
    void deletePicture();
    // An edited topic's fields shown, and its picture's guid kept while the picture itself,
    // fetched by an ordinary request, is handed over when it arrives unless it was deleted
    // or replaced; the picture's address, empty when it has none.
    std::string showTopic(const pf::Value& topic);
    void showWaitingView();
    void hideWaitingView();
    void showToast(const std::string& text);
    // Leaves after a moment, so that the outcome can be read.
    void leaveLater();

    // Device hooks.
    virtual bool editsTopic() const = 0;
    virtual void leave() = 0;
    // The picture on the picture's button; null: its placeholder.
    virtual void showPicture(const pf::ImagePtr& picture) = 0;
    virtual void presentPicker(const std::shared_ptr<pf::ImagePickerController>& picker);
    virtual void closePicker(pf::ImagePickerController& picker);
    virtual void showCheckMessage(const std::string& text) { showToast(text); }
    virtual void topicPosted() {}
    virtual void topicEdited(const std::string& title, const std::string& text) = 0;
    virtual std::string editFailureText(int64_t code) const;
    virtual bool namesExpiredLogin() const { return false; }

    pf::Value m_topic;
    pf::ImagePickerSourceType m_albumSource = pf::ImagePickerSourceType::SavedPhotosAlbum;
    std::shared_ptr<pf::Button> m_sendButton;
    std::shared_ptr<pf::TextField> m_titleTextField;
    std::shared_ptr<pf::TextView> m_infoTextView;
    std::shared_ptr<pf::Label> m_promptLabel;
    std::shared_ptr<pf::Label> m_countLabel;
    std::shared_ptr<pf::Button> m_faceBtn;
    std::shared_ptr<pf::Button> m_deletePictureButton;
    std::shared_ptr<QBLoadingView> m_loadingView;
    EmojiKeyboardSwitch m_emoji;
    std::shared_ptr<pf::ObjectStorageClient> m_aliClient;
    std::string m_imageGuid;
    pf::ImagePtr m_selectedImage;
    bool m_imageIsUpload = false;
    bool m_istitlefeild = false;

private:
    void send();
    void uploadTextData();
    void editAnswered(int64_t code, const std::string& title, const std::string& text);

    std::shared_ptr<pf::HttpRequest> m_topicRequest;
    std::shared_ptr<pf::HttpRequest> m_pictureRequest;
    // An edited topic's picture that is still on its way and was not deleted: nothing is
    // uploaded meanwhile and its guid is sent.
    bool m_keepsOldPicture = false;
};
