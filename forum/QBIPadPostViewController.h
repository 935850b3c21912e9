#pragma once
// The tablet composer of a topic: a panel the tablet interaction tab lays over itself and
// reuses for every topic, new or edited. Same limits, picture, requests as the phone's;
// dialogs instead of toasts for the checks, and the outcomes told to its delegate.
#include "platform/Forward.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/services/ObjectStoragePut.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "widgets/QBLoadingView.h"
#include "widgets/TWEmojiKeyBoard.h"

#include <memory>
#include <string>

namespace pf {
class ObjectStorageClient;
} // namespace pf

class QBHudongViewController_iPad;

class QBIPadPostViewControllerDelegate {
public:
    virtual ~QBIPadPostViewControllerDelegate() = default;
    virtual void postSuccess() {}
    virtual void editPostSuccess() {}
    virtual void cancelPost() {}
};

class QBIPadPostViewController : public pf::ViewController,
                                 public pf::TextFieldDelegate,
                                 public pf::TextViewDelegate,
                                 public pf::ActionSheetDelegate,
                                 public pf::ImagePickerControllerDelegate,
                                 public pf::HttpRequestDelegate,
                                 public pf::ObjectStorageDelegate {
public:
    static constexpr const char* kLayoutName = "QBIPadPostViewController";
    static constexpr double kPanelWidth = 474;
    static constexpr double kPanelHeight = 635;
    static constexpr double kFadeDuration = 0.2;

    explicit QBIPadPostViewController(Token token) : pf::ViewController(token) {}
    ~QBIPadPostViewController() override;
    // Made with its keyboard observers.
    static std::shared_ptr<QBIPadPostViewController> initWithNibName(const std::string& nibName = kLayoutName);

    void setDelegate(std::weak_ptr<QBIPadPostViewControllerDelegate> d) { m_delegate = std::move(d); }
    std::shared_ptr<QBHudongViewController_iPad> hudong() const { return m_hudong.lock(); }
    void setHudong(std::weak_ptr<QBHudongViewController_iPad> hudong) { m_hudong = std::move(hudong); }
    bool isEdit() const { return m_isEdit; }
    void setIsEdit(bool on) { m_isEdit = on; }
    const pf::Value& dataDictinary() const { return m_dataDictinary; }

    void viewDidLoad() override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;

    void editPostViewWithDict(const pf::Value& topic);
    void dismiss();

    // Actions.
    void cancelButtonClick();
    void sendButtonClick();
    void titleTextFieldDidChanged();
    void faceButtonClick();
    void addImageViewTap();
    void deleteImageButtonClick();

    bool textFieldShouldBeginEditing(pf::TextField& textField) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    bool textViewShouldBeginEditing(pf::TextView& textView) override;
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

    const std::shared_ptr<pf::View>& infoBottomView() const { return m_infoBottomView; }
    const std::shared_ptr<pf::Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<pf::Button>& sendButton() const { return m_sendButton; }
    const std::shared_ptr<pf::View>& titleBgView() const { return m_titleBgView; }
    const std::shared_ptr<pf::TextField>& titleTextField() const { return m_titleTextField; }
    const std::shared_ptr<pf::View>& infoBgView() const { return m_infoBgView; }
    const std::shared_ptr<pf::TextView>& infoTextView() const { return m_infoTextView; }
    const std::shared_ptr<pf::Label>& infoPromptView() const { return m_infoPromptView; }
    const std::shared_ptr<pf::Button>& faceBtn() const { return m_faceBtn; }
    const std::shared_ptr<pf::ImageView>& addImageView() const { return m_addImageView; }
    const std::shared_ptr<pf::Button>& deleteImageButton() const { return m_deleteImageButton; }
    const std::shared_ptr<pf::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<QBLoadingView>& loadIngView() const { return m_loadIngView; }
    const std::shared_ptr<pf::PopoverController>& popOverController() const { return m_popOverController; }
    const std::shared_ptr<TWEmojiKeyBoard>& keyBoard() const { return m_keyBoard; }
    const std::string& imageGuid() const { return m_imageGuid; }
    const pf::ImagePtr& selectedImage() const { return m_selectedImage; }
    bool imageIsUpload() const { return m_imageIsUpload; }
    bool isEmojiKeyBoard() const { return m_isEmojiKeyBoard; }
    bool istitlefeild() const { return m_istitlefeild; }

private:
    friend class TopicPostForm;
    void observeKeyboard();
    void loadData();
    void loadSubviews();
    void send();
    void uploadTextData();
    void checkTitleTextLength();
    void checkInfoTextLength();
    void updateSendColor();
    void showAlert(const std::string& text);
    void showToast(const std::string& text);
    void hideWaitingView();
    void layoutForKeyboard(bool up);
    void leaveLater();
    void reset();
    std::shared_ptr<pf::Button> makeButton(const pf::Rect& frame, void (QBIPadPostViewController::*action)());

    std::weak_ptr<QBIPadPostViewControllerDelegate> m_delegate;
    std::weak_ptr<QBHudongViewController_iPad> m_hudong;
    bool m_isEdit = false;
    pf::Value m_dataDictinary;
    std::shared_ptr<pf::View> m_infoBottomView;
    std::shared_ptr<pf::Button> m_cancelButton;
    std::shared_ptr<pf::Button> m_sendButton;
    std::shared_ptr<pf::View> m_titleBgView;
    std::shared_ptr<pf::TextField> m_titleTextField;
    std::shared_ptr<pf::View> m_infoBgView;
    std::shared_ptr<pf::TextView> m_infoTextView;
    std::shared_ptr<pf::Label> m_infoPromptView;
    std::shared_ptr<pf::Button> m_faceBtn;
    std::shared_ptr<pf::ImageView> m_addImageView;
    std::shared_ptr<pf::Button> m_deleteImageButton;
    std::shared_ptr<pf::Label> m_countLabel;
    std::shared_ptr<QBLoadingView> m_loadIngView;
    std::shared_ptr<pf::PopoverController> m_popOverController;
    std::shared_ptr<pf::ImagePickerController> m_cameraPicker;
    std::shared_ptr<TWEmojiKeyBoard> m_keyBoard;
    std::shared_ptr<pf::ObjectStorageClient> m_aliClient;
    std::shared_ptr<pf::HttpRequest> m_topicRequest;
    std::shared_ptr<pf::HttpRequest> m_pictureRequest;
    std::string m_imageGuid;
    pf::ImagePtr m_selectedImage;
    bool m_imageIsUpload = false;
    // An edited topic's picture that is still on its way and was not deleted: nothing is
    // uploaded meanwhile and its guid is sent.
    bool m_keepsOldPicture = false;
    bool m_isEmojiKeyBoard = false;
    bool m_istitlefeild = false;
};
