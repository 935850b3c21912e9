#include "forum/QBLunTanPostViewController.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "forum/TopicPostForm.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/services/ObjectStorageClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomAlertView.h"

namespace {

const pf::Device& lunTanPostDevice() { return pf::Environment::current().device(); }

// Status bar, title area and bar, above the text view.
constexpr double kLunTanPostChrome = 20 + 40 + 44;
constexpr double kLunTanPostTitleArea = 40;

} // namespace

QBLunTanPostViewController::~QBLunTanPostViewController() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_topicRequest) m_topicRequest->cancel();
    if (m_pictureRequest) m_pictureRequest->cancel();
}

std::shared_ptr<QBLunTanPostViewController> QBLunTanPostViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBLunTanPostViewController>(nibName);
    c->observeKeyboard();
    return c;
}

void QBLunTanPostViewController::observeKeyboard() {
    TopicPostForm::observeKeyboard(sharedSelf<QBLunTanPostViewController>());
}

std::shared_ptr<pf::Button> QBLunTanPostViewController::makeButton(const pf::Rect& frame,
                                                                   void (QBLunTanPostViewController::*action)()) {
    return TopicPostForm::makeButton(sharedSelf<QBLunTanPostViewController>(), frame, action);
}

void QBLunTanPostViewController::viewDidLoad() {
    auto self = sharedSelf<QBLunTanPostViewController>();
    std::weak_ptr<QBLunTanPostViewController> weak = self;
    const double w = lunTanPostDevice().screenWidth;
    const double h = lunTanPostDevice().screenHeight;
    m_aliClient = TopicPostForm::makeStorageClient();
    m_aliClient->setDelegate(std::static_pointer_cast<pf::ObjectStorageDelegate>(self));

    auto root = view();
    root->setFrame({0, 0, w, h});
    root->setBackgroundColor(pf::Color::whiteColor());

    m_bar = QBNavgationbar::initWithBackgroundImage(nullptr, false, std::string(m_type == 1 ? "编辑" : "发帖"),
                                                    pf::Image::named("user_iphone_back"), nullptr);
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->back();
    });
    root->addSubview(m_bar);
    m_rightBtn = makeButton({w - 60, 30, 50, 20}, &QBLunTanPostViewController::rightBtnClick);
    m_rightBtn->setName("rightBtn");
    m_rightBtn->setTitle("发送");
    m_rightBtn->titleLabel()->setFont(pf::Font::systemFont(16));
    m_rightBtn->setTitleColor(QBUtil::colorWithRed(135, 135, 135));
    m_bar->addSubview(m_rightBtn);

    const double top = m_bar->frame().maxY();
    m_bottomView = pf::View::create({0, top, w, h - top});
    m_bottomView->setName("bottomView");
    root->addSubview(m_bottomView);

    m_titleTextField = pf::TextField::create({10, 5, w - 20, 30});
    m_titleTextField->setName("titleTextField");
    m_titleTextField->setPlaceholder("请输入标题");
    m_titleTextField->setFont(pf::Font::systemFont(16));
    m_titleTextField->setBorderStyle(pf::TextBorderStyle::Line);
    m_titleTextField->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    m_titleTextField->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->textFieldTextDidChanged();
        },
        pf::ControlEvent::EditingChanged);
    m_bottomView->addSubview(m_titleTextField);

    m_textHeight = h - kLunTanPostChrome - kCounterHeight - kPictureBarHeight;
    const pf::Rect textFrame{10, kLunTanPostTitleArea, w - 20, m_textHeight};
    m_infoTextView = pf::TextView::create(textFrame);
    m_infoTextView->setName("infoTextView");
    m_infoTextView->setFont(pf::Font::systemFont(15));
    m_infoTextView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_bottomView->addSubview(m_infoTextView);
    m_promptTextView = pf::Label::create({textFrame.x() + 5, textFrame.y() + 8, textFrame.width() - 10, 20});
    m_promptTextView->setName("promptTextView");
    m_promptTextView->setText("输入帖子内容");
    m_promptTextView->setTextColor(QBUtil::colorWithRed(195, 195, 195));
    m_promptTextView->setFont(pf::Font::systemFont(15));
    m_promptTextView->setUserInteractionEnabled(false);
    m_bottomView->addSubview(m_promptTextView);

    m_countLabel = pf::Label::create({w - 110, textFrame.maxY(), 100, kCounterHeight});
    m_countLabel->setName("countLabel");
    m_countLabel->setTextAlignment(pf::TextAlignment::Right);
    m_countLabel->setText(std::to_string(TopicPostForm::kTitleMaxCount));
    m_bottomView->addSubview(m_countLabel);

    m_addImageBottomView = pf::View::create({0, textFrame.maxY() + kCounterHeight, w, kPictureBarHeight});
    m_addImageBottomView->setName("addImageBottomView");
    m_bottomView->addSubview(m_addImageBottomView);
    m_faceBtn = makeButton({10, 5, 50, 50}, &QBLunTanPostViewController::faceBtn);
    m_faceBtn->setName("faceBtn");
    m_faceBtn->setImage(pf::Image::named("Postface"));
    m_faceBtn->setHidden(true);
    m_addImageBottomView->addSubview(m_faceBtn);
    m_addImageButton = makeButton({75, 5, 50, 50}, &QBLunTanPostViewController::addImageButtonClick);
    m_addImageButton->setName("addImageButton");
    m_addImageButton->setImage(pf::Image::named("PostImage"));
    m_addImageButton->setContentMode(pf::ContentMode::ScaleFill);
    m_addImageButton->setClipsToBounds(true);
    m_addImageButton->setHidden(true);
    m_addImageBottomView->addSubview(m_addImageButton);
    m_deleteButton = makeButton({115, 0, 20, 20}, &QBLunTanPostViewController::deleteButtonClick);
    m_deleteButton->setName("deleteButton");
    m_deleteButton->setTitle("—");
    m_deleteButton->setBackgroundColor(QBUtil::colorWithRed(254, 109, 52));
    m_deleteButton->setHidden(true);
    m_addImageBottomView->addSubview(m_deleteButton);

    m_loadingView = QBLoadingView::initWithTitleText("发送中...");
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);

    if (m_type == 1) edit();
}

void QBLunTanPostViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_luntan_fatie_in");
}

void QBLunTanPostViewController::viewDidAppear(bool) { m_titleTextField->becomeFirstResponder(); }

void QBLunTanPostViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_luntan_fatie_out");
}

// MARK: Editing

void QBLunTanPostViewController::edit() {
    m_titleTextField->setText(QBServer::shownText(pf::textAt(m_infoDictionary, "topictitle")));
    m_infoTextView->setText(QBServer::shownText(pf::textAt(m_infoDictionary, "topiccontent")));
    m_promptTextView->setHidden(true);
    updateSendColor();
    const std::string url = pf::textAt(m_infoDictionary, "uploadimgurl");
    if (url.empty()) return;
    m_addImageButton->setImageWithURL(url, pf::ControlState::Normal, pf::Image::named("PostImage"));
    m_imageIsUpload = true;
    m_deleteButton->setHidden(false);
    TopicPostForm::keepOldPicture(sharedSelf<QBLunTanPostViewController>(), url,
                                  pf::textAt(m_infoDictionary, "uploadimgguid"));
}

void QBLunTanPostViewController::textFieldDidBeginEditing(pf::TextField&) {
    m_faceBtn->setHidden(true);
    m_addImageButton->setHidden(true);
    m_istitlefeild = true;
    m_bKeyBoardHide = true;
    checkTitleTextLength();
}

bool QBLunTanPostViewController::textFieldShouldReturn(pf::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

void QBLunTanPostViewController::textViewDidBeginEditing(pf::TextView&) {
    m_faceBtn->setHidden(false);
    m_addImageButton->setHidden(false);
    m_istitlefeild = false;
    checkInfoTextLength();
}

void QBLunTanPostViewController::textFieldTextDidChanged() {
    updateSendColor();
    checkTitleTextLength();
}

void QBLunTanPostViewController::textViewDidChange(pf::TextView&) {
    updateSendColor();
    m_promptTextView->setHidden(!m_infoTextView->text().empty());
    checkInfoTextLength();
}

void QBLunTanPostViewController::updateSendColor() {
    m_rightBtn->setTitleColor(TopicPostForm::sendColor(m_titleTextField->text(), m_infoTextView->text()));
}

void QBLunTanPostViewController::checkTitleTextLength() {
    TopicPostForm::showRemaining(*m_countLabel, TopicPostForm::kTitleMaxCount, m_titleTextField->text());
}

void QBLunTanPostViewController::checkInfoTextLength() {
    TopicPostForm::showRemaining(*m_countLabel, TopicPostForm::kInfoMaxCount, m_infoTextView->text());
}

void QBLunTanPostViewController::faceBtn() {
    if (!m_istitlefeild) TopicPostForm::toggleEmojiKeyBoard(m_isEmojiKeyBoard, m_keyBoard, m_infoTextView);
}

// MARK: Keyboard

void QBLunTanPostViewController::resizeText(double keyboardHeight) {
    const double height =
        lunTanPostDevice().screenHeight - keyboardHeight - kLunTanPostChrome - kCounterHeight - kPictureBarHeight;
    std::weak_ptr<QBLunTanPostViewController> weak = sharedSelf<QBLunTanPostViewController>();
    pf::View::animate(TopicPostForm::kKeyboardAnimation, [weak, height] {
        auto me = weak.lock();
        if (!me) return;
        me->m_textHeight = height;
        const pf::Rect text = me->m_infoTextView->frame();
        me->m_infoTextView->setFrame({text.x(), text.y(), text.width(), height});
        const pf::Rect count = me->m_countLabel->frame();
        me->m_countLabel->setFrame({count.x(), text.y() + height, count.width(), count.height()});
        const pf::Rect bar = me->m_addImageBottomView->frame();
        me->m_addImageBottomView->setFrame({bar.x(), text.y() + height + kCounterHeight, bar.width(), bar.height()});
    });
}

void QBLunTanPostViewController::keyboardWillShow(const pf::Notification& n) {
    m_bKeyBoardHide = true;
    if (!isViewLoaded()) return;
    resizeText(pf::Keyboard::rectFromValue(pf::member(n.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height());
}

void QBLunTanPostViewController::keyboardWillHide(const pf::Notification&) {
    m_bKeyBoardHide = false;
    if (isViewLoaded()) resizeText(0);
}

// MARK: Picture

void QBLunTanPostViewController::addImageButtonClick() {
    if (m_bKeyBoardHide) {
        m_titleTextField->resignFirstResponder();
        m_infoTextView->resignFirstResponder();
    }
    auto sheet = pf::ActionSheet::create(
        "", std::static_pointer_cast<pf::ActionSheetDelegate>(sharedSelf<QBLunTanPostViewController>()), "取消", "",
        {"拍照", "相册"});
    sheet->showInView(*view());
}

void QBLunTanPostViewController::actionSheetClickedButtonAtIndex(pf::ActionSheet&, int buttonIndex) {
    if (buttonIndex != 0 && buttonIndex != 1) return;
    if (buttonIndex == 0 && !pf::ImagePickerController::isSourceTypeAvailable(pf::ImagePickerSourceType::Camera)) {
        pf::devLog("not support camera");
        return;
    }
    auto picker = pf::ImagePickerController::create();
    picker->setSourceType(buttonIndex == 0 ? pf::ImagePickerSourceType::Camera
                                           : pf::ImagePickerSourceType::SavedPhotosAlbum);
    picker->setDelegate(
        std::static_pointer_cast<pf::ImagePickerControllerDelegate>(sharedSelf<QBLunTanPostViewController>()));
    presentViewController(picker, true);
}

void QBLunTanPostViewController::imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController&,
                                                                                    const pf::ImagePickerInfo& info) {
    dismissViewControllerAnimated(true);
    auto picture = TopicPostForm::takePickedPicture(*this, info.originalImage);
    if (!picture) return;
    m_addImageButton->setImage(picture);
    m_deleteButton->setHidden(false);
}

void QBLunTanPostViewController::imagePickerControllerDidCancel(pf::ImagePickerController&) {
    dismissViewControllerAnimated(true);
}

void QBLunTanPostViewController::deleteButtonClick() {
    m_deleteButton->setHidden(true);
    m_addImageButton->setImage(pf::Image::named("PostImage"));
    m_selectedImage = nullptr;
    m_keepsOldPicture = false;
}

// MARK: Sending

void QBLunTanPostViewController::rightBtnClick() { sendButtonClick(); }

void QBLunTanPostViewController::sendButtonClick() {
    view()->endEditing(true);
    const std::string title = pf::trimWhitespace(m_titleTextField->text());
    m_titleTextField->setText(title);
    const auto check = TopicPostForm::check(title, m_infoTextView->text());
    if (check != TopicPostForm::Check::Ok) {
        showToast(TopicPostForm::checkMessage(check));
        return;
    }
    send();
}

void QBLunTanPostViewController::send() {
    showWaitingView();
    if (m_selectedImage && !m_imageIsUpload && TopicPostForm::isSafeGuid(m_imageGuid)) {
        TopicPostForm::upload(*m_aliClient, m_imageGuid);
        return;
    }
    uploadTextData();
}

void QBLunTanPostViewController::objectStorageDidFinish(pf::ObjectStoragePut&, const pf::ObjectStorageResult&) {
    m_imageIsUpload = true;
    uploadTextData();
}

void QBLunTanPostViewController::objectStorageDidFail(pf::ObjectStoragePut&, const pf::ObjectStorageError&) {
    hideWaitingView();
    showToast("图片上传失败");
}

void QBLunTanPostViewController::uploadTextData() {
    const std::string title = m_titleTextField->text();
    const std::string text = m_infoTextView->text();
    const std::string guid = m_selectedImage || m_keepsOldPicture ? m_imageGuid : std::string();
    std::weak_ptr<QBLunTanPostViewController> weak = sharedSelf<QBLunTanPostViewController>();
    if (m_type != 1) {
        m_topicRequest = pf::HttpRequest::requestWithURL(TopicPostForm::insertTopicURL(text, title, guid));
        m_topicRequest->setRequestMethod("POST");
        m_topicRequest->setDelegate(
            std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBLunTanPostViewController>()));
        m_topicRequest->startAsynchronous();
        return;
    }
    WDHttpTool::PostWithUrlString(
        TopicPostForm::editTopicURL(),
        TopicPostForm::editTopicFields(pf::textAt(m_infoDictionary, "topicid"), title, text, guid),
        [weak, title, text](const pf::Value& reply) {
            auto me = weak.lock();
            if (!me) return;
            if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
                me->hideWaitingView();
                me->showToast("发送失败!");
                return;
            }
            if (auto delegate = me->m_delegate.lock())
                delegate->lunTanPostDidEdit(*me, pf::nonLossyASCIIEncode(title), pf::nonLossyASCIIEncode(text),
                                            TopicPostForm::getTime(), me->m_selectedImage);
            pf::Environment::current().runLoop().after(TopicPostForm::kLeaveDelay, [weak] {
                if (auto screen = weak.lock()) screen->back();
            });
        },
        [weak](const pf::HttpError&) {
            auto me = weak.lock();
            if (!me) return;
            me->hideWaitingView();
            me->showToast("发送失败!");
        });
}

void QBLunTanPostViewController::requestFinished(pf::HttpRequest& request) {
    hideWaitingView();
    const auto reply = pf::parseJSON(request.responseString());
    const int64_t code = reply ? QBServer::resultCode(*reply) : 0;
    if (code == QBServer::kResultSuccess) {
        showToast("发帖成功");
        std::weak_ptr<QBLunTanPostViewController> weak = sharedSelf<QBLunTanPostViewController>();
        pf::Environment::current().runLoop().after(TopicPostForm::kLeaveDelay, [weak] {
            if (auto me = weak.lock()) me->back();
        });
    } else if (code == QBServer::kResultTooFrequent) {
        showToast("发帖频率过于频繁");
    } else {
        showToast("发帖失败");
    }
}

void QBLunTanPostViewController::requestFailed(pf::HttpRequest&) {
    hideWaitingView();
    showToast("发帖失败");
}

void QBLunTanPostViewController::back() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QBLunTanPostViewController::showWaitingView() {
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void QBLunTanPostViewController::hideWaitingView() { m_loadingView->setHidden(true); }

void QBLunTanPostViewController::showToast(const std::string& text) {
    const double h = lunTanPostDevice().screenHeight;
    auto toast = CustomAlertView::initWithFrame({0, (h - 60) / 2, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}
