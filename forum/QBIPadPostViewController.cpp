#include "forum/QBIPadPostViewController.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/TopicPostForm.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/ObjectStorageClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBAlertView.h"

#include <optional>
#include <vector>

namespace {

double iPadPostSystemVersion() { return pf::Environment::current().device().systemVersionNumber(); }

pf::Color iPadPostBorderColour() { return QBUtil::colorWithRed(232, 223, 221); }

constexpr double kIPadPostScreenHeight = 768;

} // namespace

QBIPadPostViewController::~QBIPadPostViewController() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_topicRequest) m_topicRequest->cancel();
    if (m_pictureRequest) m_pictureRequest->cancel();
}

std::shared_ptr<QBIPadPostViewController> QBIPadPostViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBIPadPostViewController>(nibName);
    c->observeKeyboard();
    return c;
}

void QBIPadPostViewController::observeKeyboard() {
    TopicPostForm::observeKeyboard(sharedSelf<QBIPadPostViewController>());
}

std::shared_ptr<pf::Button> QBIPadPostViewController::makeButton(const pf::Rect& frame,
                                                                 void (QBIPadPostViewController::*action)()) {
    return TopicPostForm::makeButton(sharedSelf<QBIPadPostViewController>(), frame, action);
}

void QBIPadPostViewController::viewDidLoad() {
    loadData();
    loadSubviews();
}

void QBIPadPostViewController::loadData() {
    m_aliClient = TopicPostForm::makeStorageClient();
    m_aliClient->setDelegate(
        std::static_pointer_cast<pf::ObjectStorageDelegate>(sharedSelf<QBIPadPostViewController>()));
    m_imageGuid = QBUtil::get_uuid();
}

void QBIPadPostViewController::loadSubviews() {
    auto self = sharedSelf<QBIPadPostViewController>();
    std::weak_ptr<QBIPadPostViewController> weak = self;
    auto root = view();
    root->setFrame({0, 0, 1024, kIPadPostScreenHeight});
    root->setBackgroundColor(pf::Color::clear());

    // What the layout file holds: the panel, its two buttons and the title.
    m_infoBottomView = pf::View::create(
        {(1024 - kPanelWidth) / 2, (kIPadPostScreenHeight - kPanelHeight) / 2, kPanelWidth, kPanelHeight});
    m_infoBottomView->setName("infoBottomView");
    m_infoBottomView->setBackgroundColor(pf::Color::whiteColor());
    m_cancelButton = makeButton({28, 20, 60, 34}, &QBIPadPostViewController::cancelButtonClick);
    m_cancelButton->setName("cancelButton");
    m_cancelButton->setTitle("取消");
    m_cancelButton->setTitleColor(pf::Color::whiteColor());
    m_cancelButton->setBackgroundColor(QBUtil::colorWithRed(135, 135, 135));
    m_sendButton = makeButton({kPanelWidth - 88, 20, 60, 34}, &QBIPadPostViewController::sendButtonClick);
    m_sendButton->setName("sendButton");
    m_sendButton->setTitle("发送");
    m_sendButton->setTitleColor(QBUtil::colorWithRed(135, 135, 135));
    auto heading = pf::Label::create({(kPanelWidth - 200) / 2, 20, 200, 34});
    heading->setText("发帖");
    heading->setTextAlignment(pf::TextAlignment::Center);
    heading->setFont(pf::Font::boldSystemFont(18));
    m_titleBgView = pf::View::create({28, 76, 418, 44});
    m_titleBgView->setName("titleBgView");
    m_titleTextField = pf::TextField::create({6, 7, 406, 30});
    m_titleTextField->setName("titleTextField");
    m_titleTextField->setPlaceholder("输入帖子标题");
    m_titleTextField->setFont(pf::Font::systemFont(16));
    m_titleTextField->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    m_titleBgView->addSubview(m_titleTextField);
    for (const std::shared_ptr<pf::View>& v :
         std::vector<std::shared_ptr<pf::View>>{m_cancelButton, m_sendButton, heading, m_titleBgView})
        m_infoBottomView->addSubview(v);

    for (const std::shared_ptr<pf::View>& v :
         std::vector<std::shared_ptr<pf::View>>{m_infoBottomView, m_cancelButton, m_sendButton, m_titleBgView})
        v->layer().setCornerRadius(3);
    m_titleBgView->layer().setBorderWidth(1);
    m_titleBgView->layer().setBorderColor(iPadPostBorderColour());
    root->addSubview(m_infoBottomView);
    m_infoBottomView->setCenter(root->center());

    m_titleTextField->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->titleTextFieldDidChanged();
        },
        pf::ControlEvent::EditingChanged);

    m_infoBgView = pf::View::create({28, 136, 418, 420});
    m_infoBgView->setName("infoBgView");
    m_infoBgView->setBackgroundColor(pf::Color::clear());
    m_infoBgView->layer().setCornerRadius(3);
    m_infoBgView->layer().setBorderWidth(1);
    m_infoBgView->layer().setBorderColor(iPadPostBorderColour());
    m_infoBgView->setClipsToBounds(true);
    m_infoBottomView->addSubview(m_infoBgView);
    m_infoTextView = pf::TextView::create({4, 5, 410, 410});
    m_infoTextView->setName("infoTextView");
    m_infoTextView->setFont(pf::Font::systemFont(14));
    m_infoTextView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_infoBgView->addSubview(m_infoTextView);
    m_infoPromptView = pf::Label::create({4, 5, 410, 410});
    m_infoPromptView->setName("infoPromptView");
    m_infoPromptView->setText("输入帖子内容");
    m_infoPromptView->setTextColor(QBUtil::colorWithRed(195, 195, 195));
    m_infoPromptView->setFont(pf::Font::systemFont(14));
    m_infoPromptView->setUserInteractionEnabled(false);
    m_infoBgView->addSubview(m_infoPromptView);

    m_faceBtn = makeButton({28, 569, 52, 50}, &QBIPadPostViewController::faceButtonClick);
    m_faceBtn->setName("faceBtn");
    m_faceBtn->setImage(pf::Image::named("Postface_ipad.png"));
    m_faceBtn->setImage(pf::Image::named("Postface_ipad.png"), pf::ControlState::Highlighted);
    m_faceBtn->setHidden(true);
    m_infoBottomView->addSubview(m_faceBtn);
    m_addImageView = pf::ImageView::create({100, 569, 52, 50});
    m_addImageView->setName("addImageView");
    m_addImageView->setImage(pf::Image::named("PostImage_ipad.png"));
    m_addImageView->setUserInteractionEnabled(true);
    m_addImageView->setClipsToBounds(true);
    m_addImageView->setHidden(true);
    auto tap = pf::TapGestureRecognizer::create();
    tap->addTarget(self, &QBIPadPostViewController::addImageViewTap);
    m_addImageView->addGestureRecognizer(tap);
    m_infoBottomView->addSubview(m_addImageView);
    m_deleteImageButton = makeButton({80, 564, 20, 20}, &QBIPadPostViewController::deleteImageButtonClick);
    m_deleteImageButton->setName("deleteImageButton");
    m_deleteImageButton->setBackgroundColor(QBUtil::colorWithRed(254, 109, 52));
    m_deleteImageButton->setTitle("—");
    m_deleteImageButton->layer().setCornerRadius(10);
    m_deleteImageButton->setHidden(true);
    m_infoBottomView->addSubview(m_deleteImageButton);

    m_countLabel = pf::Label::create({346, 603, 100, 18});
    m_countLabel->setName("countLabel");
    m_countLabel->setTextAlignment(pf::TextAlignment::Right);
    m_countLabel->setTextColor(pf::Color::black());
    m_countLabel->setText(std::to_string(TopicPostForm::kTitleMaxCount));
    m_infoBottomView->addSubview(m_countLabel);

    m_loadIngView = QBLoadingView::initWithTitleText("请稍后...");
    m_loadIngView->setHidden(true);
    root->addSubview(m_loadIngView);
}

void QBIPadPostViewController::touchesEnded(const pf::TouchSet&, const pf::Event*) { view()->endEditing(true); }

// MARK: Editing

bool QBIPadPostViewController::textFieldShouldBeginEditing(pf::TextField&) {
    m_istitlefeild = true;
    m_faceBtn->setHidden(true);
    m_addImageView->setHidden(true);
    checkTitleTextLength();
    return true;
}

bool QBIPadPostViewController::textFieldShouldReturn(pf::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

bool QBIPadPostViewController::textViewShouldBeginEditing(pf::TextView&) {
    m_istitlefeild = false;
    m_faceBtn->setHidden(false);
    m_addImageView->setHidden(false);
    checkInfoTextLength();
    return true;
}

void QBIPadPostViewController::titleTextFieldDidChanged() {
    updateSendColor();
    checkTitleTextLength();
}

void QBIPadPostViewController::textViewDidChange(pf::TextView&) {
    updateSendColor();
    m_infoPromptView->setHidden(!m_infoTextView->text().empty());
    checkInfoTextLength();
}

void QBIPadPostViewController::updateSendColor() {
    m_sendButton->setTitleColor(TopicPostForm::sendColor(m_titleTextField->text(), m_infoTextView->text()));
}

void QBIPadPostViewController::checkTitleTextLength() {
    TopicPostForm::showRemaining(*m_countLabel, TopicPostForm::kTitleMaxCount, m_titleTextField->text());
}

void QBIPadPostViewController::checkInfoTextLength() {
    TopicPostForm::showRemaining(*m_countLabel, TopicPostForm::kInfoMaxCount, m_infoTextView->text());
}

void QBIPadPostViewController::faceButtonClick() {
    if (!m_istitlefeild) TopicPostForm::toggleEmojiKeyBoard(m_isEmojiKeyBoard, m_keyBoard, m_infoTextView);
}

void QBIPadPostViewController::editPostViewWithDict(const pf::Value& topic) {
    view();
    m_dataDictinary = topic;
    m_titleTextField->setText(QBServer::shownText(pf::textAt(topic, "topictitle")));
    m_infoTextView->setText(QBServer::shownText(pf::textAt(topic, "topiccontent")));
    m_infoPromptView->setHidden(true);
    const std::string url = pf::textAt(topic, "uploadimgurl");
    if (!url.empty()) {
        m_addImageView->setImageWithURL(url, pf::Image::named("PostImage_ipad.png"));
        m_deleteImageButton->setHidden(false);
        TopicPostForm::keepOldPicture(sharedSelf<QBIPadPostViewController>(), url, pf::textAt(topic, "uploadimgguid"));
    }
    m_isEdit = true;
}

// MARK: Picture

void QBIPadPostViewController::addImageViewTap() {
    auto sheet = pf::ActionSheet::create(
        "", std::static_pointer_cast<pf::ActionSheetDelegate>(sharedSelf<QBIPadPostViewController>()), "", "",
        {"拍照", "相册"});
    sheet->showInView(*view());
}

void QBIPadPostViewController::actionSheetClickedButtonAtIndex(pf::ActionSheet&, int buttonIndex) {
    auto self = sharedSelf<QBIPadPostViewController>();
    if (buttonIndex == 0) {
        auto host = hudong();
        if (!host || !pf::ImagePickerController::isSourceTypeAvailable(pf::ImagePickerSourceType::Camera)) return;
        m_cameraPicker = pf::ImagePickerController::create();
        m_cameraPicker->setSourceType(pf::ImagePickerSourceType::Camera);
        m_cameraPicker->setDelegate(std::static_pointer_cast<pf::ImagePickerControllerDelegate>(self));
        host->presentViewController(m_cameraPicker, true);
        return;
    }
    if (buttonIndex != 1) return;
    auto picker = pf::ImagePickerController::create();
    picker->setSourceType(pf::ImagePickerSourceType::PhotoLibrary);
    picker->setDelegate(std::static_pointer_cast<pf::ImagePickerControllerDelegate>(self));
    if (m_popOverController) m_popOverController->dismissPopoverAnimated(false);
    m_popOverController = pf::PopoverController::create(picker);
    const pf::Rect frame = m_addImageView->frame();
    if (iPadPostSystemVersion() >= 8.0) {
        auto window = pf::Application::shared().keyWindow();
        auto rootController = window ? window->rootViewController() : nullptr;
        if (!rootController) return;
        m_popOverController->presentPopoverFromRect({375, frame.y() + 65, frame.width(), frame.height()},
                                                    *rootController->view(), pf::PopoverArrowDirection::Down, true);
    } else {
        m_popOverController->presentPopoverFromRect(m_infoBottomView->convertRect(frame, view().get()), *view(),
                                                    pf::PopoverArrowDirection::Down, true);
    }
}

void QBIPadPostViewController::imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                                                  const pf::ImagePickerInfo& info) {
    if (m_cameraPicker.get() == &picker) {
        if (auto host = hudong()) host->dismissViewControllerAnimated(true);
        m_cameraPicker.reset();
    }
    if (auto picture = TopicPostForm::takePickedPicture(*this, info.originalImage)) {
        m_addImageView->setImage(picture);
        m_deleteImageButton->setHidden(false);
    }
    if (m_popOverController) m_popOverController->dismissPopoverAnimated(true);
}

void QBIPadPostViewController::imagePickerControllerDidCancel(pf::ImagePickerController& picker) {
    if (m_cameraPicker.get() == &picker) {
        if (auto host = hudong()) host->dismissViewControllerAnimated(true);
        m_cameraPicker.reset();
    }
    if (m_popOverController) m_popOverController->dismissPopoverAnimated(true);
}

void QBIPadPostViewController::deleteImageButtonClick() {
    m_selectedImage = nullptr;
    m_keepsOldPicture = false;
    m_addImageView->setImage(pf::Image::named("PostImage_ipad.png"));
    m_deleteImageButton->setHidden(true);
}

// MARK: Sending

void QBIPadPostViewController::showAlert(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void QBIPadPostViewController::sendButtonClick() {
    const std::string title = pf::trimWhitespace(m_titleTextField->text());
    m_titleTextField->setText(title);
    const auto check = TopicPostForm::check(title, m_infoTextView->text());
    if (check != TopicPostForm::Check::Ok) {
        showAlert(TopicPostForm::checkMessage(check));
        return;
    }
    send();
}

void QBIPadPostViewController::send() {
    m_titleTextField->resignFirstResponder();
    m_infoTextView->resignFirstResponder();
    view()->bringSubviewToFront(m_loadIngView.get());
    m_loadIngView->setHidden(false);
    // An unsafe guid names no object: its picture stays where the server has it.
    if (m_selectedImage && !m_imageIsUpload && TopicPostForm::isSafeGuid(m_imageGuid)) {
        TopicPostForm::upload(*m_aliClient, m_imageGuid);
        return;
    }
    uploadTextData();
}

void QBIPadPostViewController::objectStorageDidFinish(pf::ObjectStoragePut&, const pf::ObjectStorageResult&) {
    m_imageIsUpload = true;
    uploadTextData();
}

void QBIPadPostViewController::objectStorageDidFail(pf::ObjectStoragePut&, const pf::ObjectStorageError&) {
    hideWaitingView();
    showToast("图片上传失败");
}

void QBIPadPostViewController::uploadTextData() {
    const std::string title = m_titleTextField->text();
    const std::string text = m_infoTextView->text();
    const std::string guid = m_selectedImage || m_keepsOldPicture ? m_imageGuid : std::string();
    if (!m_isEdit) {
        m_topicRequest = pf::HttpRequest::requestWithURL(TopicPostForm::insertTopicURL(text, title, guid));
        m_topicRequest->setRequestMethod("POST");
        m_topicRequest->setDelegate(
            std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBIPadPostViewController>()));
        m_topicRequest->startAsynchronous();
        return;
    }
    std::weak_ptr<QBIPadPostViewController> weak = sharedSelf<QBIPadPostViewController>();
    WDHttpTool::PostWithUrlString(
        TopicPostForm::editTopicURL(),
        TopicPostForm::editTopicFields(pf::textAt(m_dataDictinary, "topicid"), title, text, guid),
        [weak](const pf::Value& reply) {
            auto me = weak.lock();
            if (!me) return;
            const int64_t code = QBServer::resultCode(reply);
            if (code == QBServer::kResultSuccess) {
                if (auto delegate = me->m_delegate.lock()) delegate->editPostSuccess();
                me->hideWaitingView();
                me->leaveLater();
                return;
            }
            if (code == QBServer::kResultLoginExpired) me->showToast("登录信息过期，请重新登录");
            else if (code == QBServer::kResultTooFrequent) me->showToast("发帖过于频繁");
            else me->showToast("发帖失败");
            me->hideWaitingView();
        },
        [weak](const pf::HttpError&) {
            auto me = weak.lock();
            if (!me) return;
            me->showToast("发帖失败");
            me->hideWaitingView();
        });
}

void QBIPadPostViewController::requestFinished(pf::HttpRequest& request) {
    hideWaitingView();
    const auto reply = pf::parseJSON(request.responseString());
    const int64_t code = reply ? QBServer::resultCode(*reply) : 0;
    if (code == QBServer::kResultSuccess) {
        showToast("发帖成功");
        if (auto delegate = m_delegate.lock()) delegate->postSuccess();
        leaveLater();
    } else if (code == QBServer::kResultLoginExpired) {
        showToast("登录信息过期，请重新登录");
    } else if (code == QBServer::kResultTooFrequent) {
        showToast("发帖频率过于频繁");
    } else {
        showToast("发帖失败");
    }
}

void QBIPadPostViewController::requestFailed(pf::HttpRequest&) {
    hideWaitingView();
    showToast("发帖失败");
}

void QBIPadPostViewController::leaveLater() {
    std::weak_ptr<QBIPadPostViewController> weak = sharedSelf<QBIPadPostViewController>();
    pf::Environment::current().runLoop().after(TopicPostForm::kLeaveDelay, [weak] {
        if (auto me = weak.lock()) me->dismiss();
    });
}

void QBIPadPostViewController::hideWaitingView() { m_loadIngView->setHidden(true); }

void QBIPadPostViewController::showToast(const std::string& text) {
    auto toast = CustomAlertView::initWithFrame({0, 354, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}

// MARK: Cancelling and closing

void QBIPadPostViewController::cancelButtonClick() {
    if (m_titleTextField->text().empty() && m_infoTextView->text().empty() && !m_selectedImage) {
        dismiss();
        return;
    }
    auto alert = QBAlertView::initWithText("您确定要取消发帖吗？", "是的", std::string("继续发帖"));
    std::weak_ptr<QBIPadPostViewController> weak = sharedSelf<QBIPadPostViewController>();
    alert->setLeftBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        if (auto delegate = me->m_delegate.lock()) delegate->cancelPost();
        me->dismiss();
    });
    alert->show();
}

void QBIPadPostViewController::dismiss() {
    std::weak_ptr<QBIPadPostViewController> weak = sharedSelf<QBIPadPostViewController>();
    pf::View::animate(
        kFadeDuration,
        [weak] {
            if (auto me = weak.lock()) me->view()->setAlpha(0);
        },
        [weak](bool) {
            if (auto me = weak.lock()) me->reset();
        });
}

void QBIPadPostViewController::reset() {
    m_titleTextField->setText("");
    m_infoTextView->setText("");
    m_infoPromptView->setHidden(false);
    m_selectedImage = nullptr;
    m_keepsOldPicture = false;
    m_countLabel->setText(std::to_string(TopicPostForm::kTitleMaxCount));
    m_countLabel->setTextColor(pf::Color::black());
    m_addImageView->setImage(pf::Image::named("PostImage_ipad.png"));
    m_deleteImageButton->setHidden(true);
    const std::string path = TopicPostForm::picturePath(m_imageGuid);
    if (pf::Files::exists(path) && !pf::Files::removeRecursive(path)) pf::devLog("topic picture stays");
    m_imageGuid = QBUtil::get_uuid();
    m_imageIsUpload = false;
    view()->removeFromSuperview();
}

// MARK: Keyboard

void QBIPadPostViewController::layoutForKeyboard(bool up) {
    const double panelY =
        up ? (iPadPostSystemVersion() >= 7.0 ? 40.0 : 20.0) : (kIPadPostScreenHeight - kPanelHeight) / 2;
    std::weak_ptr<QBIPadPostViewController> weak = sharedSelf<QBIPadPostViewController>();
    pf::View::animate(TopicPostForm::kKeyboardAnimation, [weak, up, panelY] {
        auto me = weak.lock();
        if (!me) return;
        auto place = [](const std::shared_ptr<pf::View>& v, std::optional<double> y, std::optional<double> h) {
            const pf::Rect f = v->frame();
            v->setFrame({f.x(), y.value_or(f.y()), f.width(), h.value_or(f.height())});
        };
        place(me->m_infoBottomView, panelY, up ? 320.0 : kPanelHeight);
        place(me->m_infoBgView, std::nullopt, up ? 105.0 : 420.0);
        place(me->m_infoTextView, std::nullopt, up ? 95.0 : 410.0);
        place(me->m_infoPromptView, std::nullopt, up ? 95.0 : 410.0);
        place(me->m_faceBtn, up ? 254.0 : 569.0, std::nullopt);
        place(me->m_addImageView, up ? 254.0 : 569.0, std::nullopt);
        place(me->m_deleteImageButton, up ? 249.0 : 564.0, std::nullopt);
        place(me->m_countLabel, up ? 288.0 : 603.0, std::nullopt);
    });
}

void QBIPadPostViewController::keyboardWillShow(const pf::Notification&) {
    if (isViewLoaded()) layoutForKeyboard(true);
}

void QBIPadPostViewController::keyboardWillHide(const pf::Notification&) {
    if (isViewLoaded()) layoutForKeyboard(false);
}
