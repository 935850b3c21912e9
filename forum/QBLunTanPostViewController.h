/*
 * Declares the composer built on TopicPostForm and the interface told of an accepted edit. type
 * and infoDictionary are read when the view loads, so both are set before it; editsTopic reads
 * type again at send time, and the delegate is held weakly.
 */
#pragma once
// The phone composer of a topic: a title, a text with emoji and at most one picture, which
// goes to object storage before the topic request. Writes a new topic (type 0) or edits the
// user's own (type 1, the topic in infoDictionary, the outcome told to the delegate).
#include "forum/TopicPostForm.h"
#include "platform/Forward.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/TWEmojiKeyBoard.h"

#include <memory>
#include <string>

class QBLunTanPostViewController;

// Called only in type 1 after the server answers an edit with the success code, just before the
// screen leaves; new topics never reach it.
class QBLunTanPostViewControllerDelegate {
public:
    virtual ~QBLunTanPostViewControllerDelegate() = default;
    // An edit was accepted: the texts as sent (non-lossy form), "HH:mm" of now, the picture.
    virtual void lunTanPostDidEdit(QBLunTanPostViewController& controller, const std::string& title,
                                   const std::string& content, const std::string& time, const pf::ImagePtr& image) = 0;
};

class QBLunTanPostViewController : public TopicPostForm {
public:
    static constexpr const char* kLayoutName = "QBLunTanPostViewController";
    // Heights of the counter row and picture bar; both are subtracted from the text view height
    // and fix the positions below it.
    static constexpr double kCounterHeight = 20;
    static constexpr double kPictureBarHeight = 60;

    // Token-guarded; initWithNibName makes one with its keyboard observers.
    explicit QBLunTanPostViewController(Token token) : TopicPostForm(token) {}
    // Made with its keyboard observers and its object-storage client.
    static std::shared_ptr<QBLunTanPostViewController> initWithNibName(const std::string& nibName = kLayoutName);

    int type() const { return m_type; }
    // Changing the type after load changes which request send makes, but not the bar title or the
    // filled fields.
    void setType(int type) { m_type = type; }
    const pf::Value& infoDictionary() const { return m_topic; }
    // Stored as the form's m_topic; showTopic reads topictitle, topiccontent, uploadimgurl and
    // uploadimgguid from it, and the edit request takes topicid from it.
    void setInfoDictionary(pf::Value value) { m_topic = std::move(value); }
    void setDelegate(std::weak_ptr<QBLunTanPostViewControllerDelegate> d) { m_delegate = std::move(d); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void rightBtnClick();
    // Ends editing before the checks.
    void sendButtonClick() override;
    void addImageButtonClick();
    void deleteButtonClick();
    void faceBtn();
    void textFieldTextDidChanged();
    void back();

    void textFieldDidBeginEditing(pf::TextField& textField) override;
    void textViewDidBeginEditing(pf::TextView& textView) override;
    void keyboardWillShow(const pf::Notification& n) override;
    void keyboardWillHide(const pf::Notification& n) override;

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::Button>& rightBtn() const { return m_sendButton; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::Label>& promptTextView() const { return m_promptLabel; }
    const std::shared_ptr<pf::View>& addImageBottomView() const { return m_addImageBottomView; }
    const std::shared_ptr<pf::Button>& addImageButton() const { return m_addImageButton; }
    const std::shared_ptr<pf::Button>& deleteButton() const { return m_deletePictureButton; }
    const std::shared_ptr<pf::Button>& faceButton() const { return m_faceBtn; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<pf::ObjectStorageClient>& aliClient() const { return m_aliClient; }
    // True after the keyboard shows or the title gets focus, false after the keyboard hides.
    bool bKeyBoardHide() const { return m_bKeyBoardHide; }

private:
    bool editsTopic() const override { return m_type == 1; }
    // Reached through leaveLater after a successful send.
    void leave() override { back(); }
    void showPicture(const pf::ImagePtr& picture) override;
    void topicEdited(const std::string& title, const std::string& text) override;
    void edit();
    void resizeText(double keyboardHeight);
    std::shared_ptr<pf::Button> makeButton(const pf::Rect& frame, void (QBLunTanPostViewController::*action)());

    int m_type = 0;
    std::weak_ptr<QBLunTanPostViewControllerDelegate> m_delegate;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::View> m_addImageBottomView;
    std::shared_ptr<pf::Button> m_addImageButton;
    bool m_bKeyBoardHide = false;
    // Text view height as last set at load or by resizeText.
    double m_textHeight = 0;
};
