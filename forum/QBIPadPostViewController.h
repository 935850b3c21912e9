/*
 * Declares the tablet composer and the interface it reports to. QBIPadPostViewController gets its
 * checks, upload and request flow from TopicPostForm and overrides that class's hooks to show
 * pictures, open pickers, raise dialogs and report outcomes; its panel is laid out in code. A
 * listener implements QBIPadPostViewControllerDelegate and is held weakly, as is the interaction
 * tab that hosts the camera. After each topic the same instance is reset and removed, and
 * editPostViewWithDict switches it into editing.
 */
#pragma once
// The tablet composer of a topic: a panel the tablet interaction tab lays over itself and
// reuses for every topic, new or edited. Same limits, picture, requests as the phone's;
// dialogs instead of toasts for the checks, and the outcomes told to its delegate.
#include "forum/TopicPostForm.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "widgets/QBLoadingView.h"
#include "widgets/TWEmojiKeyBoard.h"

#include <memory>
#include <string>

class QBHudongViewController_iPad;

class QBIPadPostViewControllerDelegate {
public:
    virtual ~QBIPadPostViewControllerDelegate() = default;
    // All three calls do nothing by default, so a listener overrides only the outcomes it cares
    // about.
    virtual void postSuccess() {}
    virtual void editPostSuccess() {}
    virtual void cancelPost() {}
};

class QBIPadPostViewController : public TopicPostForm {
public:
    static constexpr const char* kLayoutName = "QBIPadPostViewController";
    // Centred in the 1024 by 768 cover, the panel's origin is at (275, 66.5).
    static constexpr double kPanelWidth = 474;
    static constexpr double kPanelHeight = 635;
    // The length of the fade in dismiss before reset runs.
    static constexpr double kFadeDuration = 0.2;

    explicit QBIPadPostViewController(Token token) : TopicPostForm(token) {
        // The album choice opens the photo library.
        m_albumSource = pf::ImagePickerSourceType::PhotoLibrary;
    }
    // Made with its keyboard observers.
    static std::shared_ptr<QBIPadPostViewController> initWithNibName(const std::string& nibName = kLayoutName);

    // Held weakly: the composer does not keep its listener alive, and outcomes are dropped once
    // the listener is gone.
    void setDelegate(std::weak_ptr<QBIPadPostViewControllerDelegate> d) { m_delegate = std::move(d); }
    std::shared_ptr<QBHudongViewController_iPad> hudong() const { return m_hudong.lock(); }
    // Held weakly; without a live tab, the camera picker is not shown.
    void setHudong(std::weak_ptr<QBHudongViewController_iPad> hudong) { m_hudong = std::move(hudong); }
    bool isEdit() const { return m_isEdit; }
    // Decides what editsTopic reports to the base form; reset does not clear it.
    void setIsEdit(bool on) { m_isEdit = on; }
    // Returns the base form's m_topic.
    const pf::Value& dataDictinary() const { return m_topic; }

    void viewDidLoad() override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;

    void editPostViewWithDict(const pf::Value& topic);
    void dismiss();

    // Actions.
    void cancelButtonClick();
    void titleTextFieldDidChanged();
    void faceButtonClick();
    void addImageViewTap();
    void deleteImageButtonClick();

    bool textFieldShouldBeginEditing(pf::TextField& textField) override;
    bool textViewShouldBeginEditing(pf::TextView& textView) override;
    void keyboardWillShow(const pf::Notification& n) override;
    void keyboardWillHide(const pf::Notification& n) override;

    const std::shared_ptr<pf::View>& infoBottomView() const { return m_infoBottomView; }
    const std::shared_ptr<pf::Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<pf::Button>& sendButton() const { return m_sendButton; }
    const std::shared_ptr<pf::View>& titleBgView() const { return m_titleBgView; }
    const std::shared_ptr<pf::View>& infoBgView() const { return m_infoBgView; }
    const std::shared_ptr<pf::Label>& infoPromptView() const { return m_promptLabel; }
    const std::shared_ptr<pf::Button>& faceBtn() const { return m_faceBtn; }
    const std::shared_ptr<pf::ImageView>& addImageView() const { return m_addImageView; }
    const std::shared_ptr<pf::Button>& deleteImageButton() const { return m_deletePictureButton; }
    const std::shared_ptr<QBLoadingView>& loadIngView() const { return m_loadingView; }
    const std::shared_ptr<pf::PopoverController>& popOverController() const { return m_popOverController; }

private:
    bool editsTopic() const override { return m_isEdit; }
    // Leaving the base form's flow fades the panel out and then resets it, as cancelling does.
    void leave() override { dismiss(); }
    void showPicture(const pf::ImagePtr& picture) override;
    // The camera over the interaction tab, the album in a popover by the picture.
    void presentPicker(const std::shared_ptr<pf::ImagePickerController>& picker) override;
    void closePicker(pf::ImagePickerController& picker) override;
    void showCheckMessage(const std::string& text) override;
    void topicPosted() override;
    void topicEdited(const std::string& title, const std::string& text) override;
    std::string editFailureText(int64_t code) const override;
    bool namesExpiredLogin() const override { return true; }
    void loadData();
    void loadSubviews();
    void layoutForKeyboard(bool up);
    void reset();
    std::shared_ptr<pf::Button> makeButton(const pf::Rect& frame, void (QBIPadPostViewController::*action)());

    std::weak_ptr<QBIPadPostViewControllerDelegate> m_delegate;
    std::weak_ptr<QBHudongViewController_iPad> m_hudong;
    bool m_isEdit = false;
    std::shared_ptr<pf::View> m_infoBottomView;
    std::shared_ptr<pf::Button> m_cancelButton;
    std::shared_ptr<pf::View> m_titleBgView;
    std::shared_ptr<pf::View> m_infoBgView;
    std::shared_ptr<pf::ImageView> m_addImageView;
    // At most one album popover; presentPicker dismisses the previous one before making a new one.
    std::shared_ptr<pf::PopoverController> m_popOverController;
    // Set only while the camera is shown; closePicker matches it by address and then releases it.
    std::shared_ptr<pf::ImagePickerController> m_cameraPicker;
};
