#pragma once
// The phone composer of a topic: a title, a text with emoji and at most one picture, which
// goes to object storage before the topic request. Writes a new topic (type 0) or edits the
// user's own (type 1, the topic in infoDictionary, the outcome told to the delegate).
#include "platform/Forward.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/services/ObjectStoragePut.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/TWEmojiKeyBoard.h"

#include <memory>
#include <string>

namespace pf {
class ObjectStorageClient;
} // namespace pf

class QBLunTanPostViewController;

class QBLunTanPostViewControllerDelegate {
public:
    virtual ~QBLunTanPostViewControllerDelegate() = default;
    // An edit was accepted: the texts as sent (non-lossy form), "HH:mm" of now, the picture.
    virtual void lunTanPostDidEdit(QBLunTanPostViewController& controller, const std::string& title,
                                   const std::string& content, const std::string& time, const pf::ImagePtr& image) = 0;
};

class QBLunTanPostViewController : public pf::ViewController,
                                   public pf::TextFieldDelegate,
                                   public pf::TextViewDelegate,
                                   public pf::ActionSheetDelegate,
                                   public pf::ImagePickerControllerDelegate,
                                   public pf::HttpRequestDelegate,
                                   public pf::ObjectStorageDelegate {
public:
    static constexpr const char* kLayoutName = "QBLunTanPostViewController";
    static constexpr double kCounterHeight = 20;
    static constexpr double kPictureBarHeight = 60;

    explicit QBLunTanPostViewController(Token token) : pf::ViewController(token) {}
    ~QBLunTanPostViewController() override;
    // Made with its keyboard observers and its object-storage client.
    static std::shared_ptr<QBLunTanPostViewController> initWithNibName(const std::string& nibName = kLayoutName);

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    const pf::Value& infoDictionary() const { return m_infoDictionary; }
    void setInfoDictionary(pf::Value value) { m_infoDictionary = std::move(value); }
    void setDelegate(std::weak_ptr<QBLunTanPostViewControllerDelegate> d) { m_delegate = std::move(d); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void rightBtnClick();
    void sendButtonClick();
    void addImageButtonClick();
    void deleteButtonClick();
    void faceBtn();
    void textFieldTextDidChanged();
    void back();

    void textFieldDidBeginEditing(pf::TextField& textField) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    void textViewDidBeginEditing(pf::TextView& textView) override;
    void textViewDidChange(pf::TextView& textView) override;
    void actionSheetClickedButtonAtIndex(pf::ActionSheet& sheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                            const pf::ImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(pf::ImagePickerController& picker) override;
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    void objectStorageDidFinish(pf::ObjectStoragePut& put, const pf::ObjectStorageResult& result) override;
    void objectStorageDidFail(pf::ObjectStoragePut& put, const pf::ObjectStorageError& error) override;
    void keyboardWillShow(const pf::Notification& n);
    void keyboardWillHide(const pf::Notification& n);

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::Button>& rightBtn() const { return m_rightBtn; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::TextField>& titleTextField() const { return m_titleTextField; }
    const std::shared_ptr<pf::TextView>& infoTextView() const { return m_infoTextView; }
    const std::shared_ptr<pf::Label>& promptTextView() const { return m_promptTextView; }
    const std::shared_ptr<pf::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<pf::View>& addImageBottomView() const { return m_addImageBottomView; }
    const std::shared_ptr<pf::Button>& addImageButton() const { return m_addImageButton; }
    const std::shared_ptr<pf::Button>& deleteButton() const { return m_deleteButton; }
    const std::shared_ptr<pf::Button>& faceButton() const { return m_faceBtn; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<TWEmojiKeyBoard>& keyBoard() const { return m_keyBoard; }
    const std::shared_ptr<pf::ObjectStorageClient>& aliClient() const { return m_aliClient; }
    const std::string& imageGuid() const { return m_imageGuid; }
    const pf::ImagePtr& selectedImage() const { return m_selectedImage; }
    bool imageIsUpload() const { return m_imageIsUpload; }
    bool isEmojiKeyBoard() const { return m_isEmojiKeyBoard; }
    bool istitlefeild() const { return m_istitlefeild; }
    bool bKeyBoardHide() const { return m_bKeyBoardHide; }

private:
    friend class TopicPostForm;
    void observeKeyboard();
    void edit();
    void send();
    void uploadTextData();
    void checkTitleTextLength();
    void checkInfoTextLength();
    void updateSendColor();
    void showWaitingView();
    void hideWaitingView();
    void showToast(const std::string& text);
    void resizeText(double keyboardHeight);
    std::shared_ptr<pf::Button> makeButton(const pf::Rect& frame, void (QBLunTanPostViewController::*action)());

    int m_type = 0;
    pf::Value m_infoDictionary;
    std::weak_ptr<QBLunTanPostViewControllerDelegate> m_delegate;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::Button> m_rightBtn;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::TextField> m_titleTextField;
    std::shared_ptr<pf::TextView> m_infoTextView;
    std::shared_ptr<pf::Label> m_promptTextView;
    std::shared_ptr<pf::Label> m_countLabel;
    std::shared_ptr<pf::View> m_addImageBottomView;
    std::shared_ptr<pf::Button> m_addImageButton;
    std::shared_ptr<pf::Button> m_deleteButton;
    std::shared_ptr<pf::Button> m_faceBtn;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<TWEmojiKeyBoard> m_keyBoard;
    std::shared_ptr<pf::ObjectStorageClient> m_aliClient;
    std::shared_ptr<pf::HttpRequest> m_topicRequest;
    std::shared_ptr<pf::HttpRequest> m_pictureRequest;
    std::string m_imageGuid;
    pf::ImagePtr m_selectedImage;
    bool m_imageIsUpload = false;
    // An edited topic's picture that is still on its way and was not deleted: its guid is
    // sent meanwhile.
    bool m_keepsOldPicture = false;
    bool m_isEmojiKeyBoard = false;
    bool m_istitlefeild = false;
    bool m_bKeyBoardHide = false;
    double m_textHeight = 0;
};
