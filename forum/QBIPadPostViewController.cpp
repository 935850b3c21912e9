/*
 * Builds and runs the tablet topic composer: a full-screen translucent cover that holds a centred
 * white panel with a title field, a body view, a picture slot, a counter and a loading view, all
 * made in code by loadSubviews. The checks, upload and requests come from TopicPostForm; this file
 * answers that class's hooks with pictures, picker screens, alert dialogs and delegate calls. A
 * picker opens through presentPicker and closes through closePicker, which must recognise the same
 * camera picker. Cancelling and the form's leave both end in dismiss, whose fade ends in reset;
 * reset clears the panel, takes a new picture guid and removes the view so the panel can be shown
 * again for the next topic.
 */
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

// Read again on each call; presentPicker compares it with 8.0 and layoutForKeyboard compares it
// with 7.0.
double iPadPostSystemVersion() { return pf::Environment::current().device().systemVersionNumber(); }

pf::Color iPadPostBorderColour() { return QBUtil::colorWithRed(232, 223, 221); }

// Height of the landscape screen the cover fills; with kPanelHeight 635 the panel's top sits at
// (768 - 635) / 2 = 66.5.
constexpr double kIPadPostScreenHeight = 768;

} // namespace

std::shared_ptr<QBIPadPostViewController> QBIPadPostViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBIPadPostViewController>(nibName);
    // The keyboard observers are live from here on, before the view loads, which is why both
    // keyboard handlers check isViewLoaded.
    c->observeKeyboard();
    return c;
}

std::shared_ptr<pf::Button> QBIPadPostViewController::makeButton(const pf::Rect& frame,
                                                                 void (QBIPadPostViewController::*action)()) {
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->addTarget(sharedSelf<QBIPadPostViewController>(), action, pf::ControlEvent::TouchUpInside);
    return button;
}

void QBIPadPostViewController::viewDidLoad() {
    loadData();
    loadSubviews();
}

void QBIPadPostViewController::loadData() {
    // The storage client reports to this controller, and m_imageGuid names the local picture file;
    // reset deletes that file and draws a new guid.
    m_aliClient = makeStorageClient();
    m_aliClient->setDelegate(
        std::static_pointer_cast<pf::ObjectStorageDelegate>(sharedSelf<QBIPadPostViewController>()));
    m_imageGuid = QBUtil::get_uuid();
}

void QBIPadPostViewController::loadSubviews() {
    auto self = sharedSelf<QBIPadPostViewController>();
    std::weak_ptr<QBIPadPostViewController> weak = self;
    auto root = view();
    // The cover spans the whole 1024 by 768 screen, so touches outside the panel land on this view
    // and touchesEnded closes the keyboard.
    root->setFrame({0, 0, 1024, kIPadPostScreenHeight});
    // A light cover over the tab: the panel's edge shows against the white list behind, and
    // its counter reads as the panel's.
    root->setBackgroundColor(pf::Color::white(0, 0.3));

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
    // 474 - 88 = 386, so the 60-wide send button ends at 446 and keeps the same 28-point inset on
    // the right as cancel has on the left.
    m_sendButton = makeButton({kPanelWidth - 88, 20, 60, 34}, &QBIPadPostViewController::sendButtonClick);
    m_sendButton->setName("sendButton");
    m_sendButton->setTitle("发送");
    m_sendButton->setTitleColor(QBUtil::colorWithRed(135, 135, 135));
    // (474 - 200) / 2 = 137 centres the 200-wide heading in the panel.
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

    // Only the panel, both buttons and the title frame get their corners rounded here; the body
    // frame gets its own settings below.
    for (const std::shared_ptr<pf::View>& v :
         std::vector<std::shared_ptr<pf::View>>{m_infoBottomView, m_cancelButton, m_sendButton, m_titleBgView})
        v->layer().setCornerRadius(3);
    m_titleBgView->layer().setBorderWidth(1);
    m_titleBgView->layer().setBorderColor(iPadPostBorderColour());
    root->addSubview(m_infoBottomView);
    // Centres the panel on the root's centre, (512, 384), which is the same place as the origin
    // computed above, (275, 66.5).
    m_infoBottomView->setCenter(root->center());

    // The target holds the controller weakly, so the text field does not keep it alive; each edit
    // goes through titleTextFieldDidChanged to titleChanged.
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
    // Clipping keeps the text view's content inside the rounded, bordered frame.
    m_infoBgView->setClipsToBounds(true);
    m_infoBottomView->addSubview(m_infoBgView);
    m_infoTextView = pf::TextView::create({4, 5, 410, 410});
    m_infoTextView->setName("infoTextView");
    m_infoTextView->setFont(pf::Font::systemFont(14));
    m_infoTextView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_infoBgView->addSubview(m_infoTextView);
    // The prompt sits exactly over the text view; with interaction off, taps fall through to the
    // text view underneath. reset shows it again.
    m_promptLabel = pf::Label::create({4, 5, 410, 410});
    m_promptLabel->setName("infoPromptView");
    m_promptLabel->setText("输入帖子内容");
    m_promptLabel->setTextColor(QBUtil::colorWithRed(195, 195, 195));
    m_promptLabel->setFont(pf::Font::systemFont(14));
    m_promptLabel->setUserInteractionEnabled(false);
    m_infoBgView->addSubview(m_promptLabel);

    m_faceBtn = makeButton({28, 569, 52, 50}, &QBIPadPostViewController::faceButtonClick);
    m_faceBtn->setName("faceBtn");
    m_faceBtn->setImage(pf::Image::named("Postface_ipad.png"));
    m_faceBtn->setImage(pf::Image::named("Postface_ipad.png"), pf::ControlState::Highlighted);
    // The face button, the picture slot and the delete button all start hidden.
    m_faceBtn->setHidden(true);
    m_infoBottomView->addSubview(m_faceBtn);
    m_addImageView = pf::ImageView::create({100, 569, 52, 50});
    m_addImageView->setName("addImageView");
    m_addImageView->setImage(pf::Image::named("PostImage_ipad.png"));
    m_addImageView->setUserInteractionEnabled(true);
    m_addImageView->setClipsToBounds(true);
    m_addImageView->setHidden(true);
    // Tapping the picture slot opens the action sheet in addImageViewTap.
    auto tap = pf::TapGestureRecognizer::create();
    tap->addTarget(self, &QBIPadPostViewController::addImageViewTap);
    m_addImageView->addGestureRecognizer(tap);
    m_infoBottomView->addSubview(m_addImageView);
    m_deletePictureButton = makeButton({80, 564, 20, 20}, &QBIPadPostViewController::deleteImageButtonClick);
    m_deletePictureButton->setName("deleteImageButton");
    m_deletePictureButton->setBackgroundColor(QBUtil::colorWithRed(254, 109, 52));
    m_deletePictureButton->setTitle("—");
    m_deletePictureButton->layer().setCornerRadius(10);
    m_deletePictureButton->setHidden(true);
    m_infoBottomView->addSubview(m_deletePictureButton);

    m_countLabel = pf::Label::create({346, 603, 100, 18});
    m_countLabel->setName("countLabel");
    m_countLabel->setTextAlignment(pf::TextAlignment::Right);
    m_countLabel->setTextColor(pf::Color::black());
    // The counter starts at the title limit, and reset puts back the same value and the black
    // colour.
    m_countLabel->setText(std::to_string(kTitleMaxCount));
    m_infoBottomView->addSubview(m_countLabel);

    // Added to the root rather than the panel, so while shown it covers the whole screen.
    m_loadingView = QBLoadingView::initWithTitleText("请稍后...");
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

// Ending a touch on the view closes the keyboard, which fires keyboardWillHide and brings the full
// layout back.
void QBIPadPostViewController::touchesEnded(const pf::TouchSet&, const pf::Event*) { view()->endEditing(true); }

// MARK: Editing

bool QBIPadPostViewController::textFieldShouldBeginEditing(pf::TextField&) {
    // Passes false for the title field and true for the body, each time with the picture slot.
    focusMoved(false, *m_addImageView);
    return true;
}

bool QBIPadPostViewController::textViewShouldBeginEditing(pf::TextView&) {
    focusMoved(true, *m_addImageView);
    return true;
}

void QBIPadPostViewController::titleTextFieldDidChanged() { titleChanged(); }

void QBIPadPostViewController::faceButtonClick() { toggleEmojiKeyBoard(); }

void QBIPadPostViewController::editPostViewWithDict(const pf::Value& topic) {
    // Calling view() loads the layout first, so the fields that showTopic fills already exist.
    view();
    const std::string url = showTopic(topic);
    // An empty URL leaves the slot as showTopic left it; otherwise the placeholder shows while the
    // picture loads.
    if (!url.empty()) m_addImageView->setImageWithURL(url, pf::Image::named("PostImage_ipad.png"));
    // Stays true through reset; only this method and setIsEdit change it.
    m_isEdit = true;
}

// MARK: Picture

void QBIPadPostViewController::addImageViewTap() {
    // Two choices, camera and album, and the sheet's answers go to this controller as its
    // delegate.
    auto sheet = pf::ActionSheet::create(
        "", std::static_pointer_cast<pf::ActionSheetDelegate>(sharedSelf<QBIPadPostViewController>()), "", "",
        {"拍照", "相册"});
    sheet->showInView(*view());
}

void QBIPadPostViewController::presentPicker(const std::shared_ptr<pf::ImagePickerController>& picker) {
    // The keyboard, or the emoji board, stands above the application's window: it goes down
    // before a picker shows, as the phone's picture button does.
    view()->endEditing(true);
    // The camera is presented modally by the interaction tab; if there is no tab, nothing shows
    // and the picker is dropped.
    if (picker->sourceType() == pf::ImagePickerSourceType::Camera) {
        auto host = hudong();
        if (!host) return;
        // Kept so that closePicker can recognise the camera picker by its address.
        m_cameraPicker = picker;
        host->presentViewController(m_cameraPicker, true);
        return;
    }
    // Only one popover exists at a time; the old one goes without animation so the new one can
    // show at once.
    if (m_popOverController) m_popOverController->dismissPopoverAnimated(false);
    m_popOverController = pf::PopoverController::create(picker);
    const pf::Rect frame = m_addImageView->frame();
    // On 8.0 and later the popover hangs from the key window's root view at x 375, 65 points below
    // the slot's top, so a slot at y 569 gives an anchor at y 634. With no root controller the
    // method returns and the popover, already made, is never shown.
    if (iPadPostSystemVersion() >= 8.0) {
        auto window = pf::Application::shared().keyWindow();
        auto rootController = window ? window->rootViewController() : nullptr;
        if (!rootController) return;
        m_popOverController->presentPopoverFromRect({375, frame.y() + 65, frame.width(), frame.height()},
                                                    *rootController->view(), pf::PopoverArrowDirection::Down, true);
    } else {
        // On earlier systems the slot's frame is converted from panel coordinates into this view's
        // coordinates and the popover is shown there.
        m_popOverController->presentPopoverFromRect(m_infoBottomView->convertRect(frame, view().get()), *view(),
                                                    pf::PopoverArrowDirection::Down, true);
    }
}

void QBIPadPostViewController::closePicker(pf::ImagePickerController& picker) {
    // Only the camera picker is dismissed through the tab; any popover is dismissed whichever
    // picker closed.
    if (m_cameraPicker.get() == &picker) {
        if (auto host = hudong()) host->dismissViewControllerAnimated(true);
        m_cameraPicker.reset();
    }
    if (m_popOverController) m_popOverController->dismissPopoverAnimated(true);
}

void QBIPadPostViewController::showPicture(const pf::ImagePtr& picture) {
    // A null picture brings back the add-picture placeholder.
    m_addImageView->setImage(picture ? picture : pf::Image::named("PostImage_ipad.png"));
}

void QBIPadPostViewController::deleteImageButtonClick() { deletePicture(); }

// MARK: Sending

void QBIPadPostViewController::showCheckMessage(const std::string& text) {
    // The dialog has a single confirm button and no second choice.
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void QBIPadPostViewController::topicPosted() {
    // The delegate is held weakly; if it is gone, the outcome goes nowhere.
    if (auto delegate = m_delegate.lock()) delegate->postSuccess();
}

void QBIPadPostViewController::topicEdited(const std::string&, const std::string&) {
    if (auto delegate = m_delegate.lock()) delegate->editPostSuccess();
    // The delegate is told first, and then the waiting view is hidden.
    hideWaitingView();
}

std::string QBIPadPostViewController::editFailureText(int64_t code) const {
    // Two server result codes get their own texts; any other code gets the general failure text.
    if (code == QBServer::kResultLoginExpired) return "登录信息过期，请重新登录";
    if (code == QBServer::kResultTooFrequent) return "发帖过于频繁";
    return "发帖失败";
}

// MARK: Cancelling and closing

void QBIPadPostViewController::cancelButtonClick() {
    // With no title, no body and no picture, the panel closes at once, without asking and without
    // calling cancelPost.
    if (m_titleTextField->text().empty() && m_infoTextView->text().empty() && !m_selectedImage) {
        dismiss();
        return;
    }
    auto alert = QBAlertView::initWithText("您确定要取消发帖吗？", "是的", std::string("继续发帖"));
    std::weak_ptr<QBIPadPostViewController> weak = sharedSelf<QBIPadPostViewController>();
    // Confirming tells the delegate cancelPost and then dismisses; the other button has no block
    // set and leaves the form open.
    alert->setLeftBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        if (auto delegate = me->m_delegate.lock()) delegate->cancelPost();
        me->dismiss();
    });
    alert->show();
}

void QBIPadPostViewController::dismiss() {
    // The fade takes kFadeDuration, and reset runs only when it completes; the weak captures skip
    // both steps if the controller is freed by then.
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
    m_promptLabel->setHidden(false);
    deletePicture();
    m_countLabel->setText(std::to_string(kTitleMaxCount));
    m_countLabel->setTextColor(pf::Color::black());
    // Deletes the picture file of the current guid if one exists; a failed removal is only logged,
    // and the guid is replaced anyway, so the next picture gets a fresh path.
    const std::string path = picturePath(m_imageGuid);
    if (pf::Files::exists(path) && !pf::Files::removeRecursive(path)) pf::devLog("topic picture stays");
    m_imageGuid = QBUtil::get_uuid();
    m_imageIsUpload = false;
    view()->removeFromSuperview();
}

// MARK: Keyboard

void QBIPadPostViewController::layoutForKeyboard(bool up) {
    // Keyboard up moves the panel's top to 40 on 7.0 and later (20 before) and shrinks the panel
    // to 320; keyboard down restores 66.5 and 635. Everything below the body moves by 635 - 320 =
    // 315, so 569 becomes 254, 564 becomes 249 and 603 becomes 288, and the body frame loses the
    // same 315 (420 to 105).
    const double panelY =
        up ? (iPadPostSystemVersion() >= 7.0 ? 40.0 : 20.0) : (kIPadPostScreenHeight - kPanelHeight) / 2;
    std::weak_ptr<QBIPadPostViewController> weak = sharedSelf<QBIPadPostViewController>();
    pf::View::animate(kKeyboardAnimation, [weak, up, panelY] {
        auto me = weak.lock();
        if (!me) return;
        // A nullopt keeps that part of the frame as it is, so each call changes only y or only the
        // height.
        auto place = [](const std::shared_ptr<pf::View>& v, std::optional<double> y, std::optional<double> h) {
            const pf::Rect f = v->frame();
            v->setFrame({f.x(), y.value_or(f.y()), f.width(), h.value_or(f.height())});
        };
        place(me->m_infoBottomView, panelY, up ? 320.0 : kPanelHeight);
        place(me->m_infoBgView, std::nullopt, up ? 105.0 : 420.0);
        place(me->m_infoTextView, std::nullopt, up ? 95.0 : 410.0);
        place(me->m_promptLabel, std::nullopt, up ? 95.0 : 410.0);
        place(me->m_faceBtn, up ? 254.0 : 569.0, std::nullopt);
        place(me->m_addImageView, up ? 254.0 : 569.0, std::nullopt);
        place(me->m_deletePictureButton, up ? 249.0 : 564.0, std::nullopt);
        place(me->m_countLabel, up ? 288.0 : 603.0, std::nullopt);
    });
}

void QBIPadPostViewController::keyboardWillShow(const pf::Notification&) {
    // The views that layoutForKeyboard moves are made in loadSubviews, so before the view loads
    // there is nothing to lay out.
    if (isViewLoaded()) layoutForKeyboard(true);
}

void QBIPadPostViewController::keyboardWillHide(const pf::Notification&) {
    if (isViewLoaded()) layoutForKeyboard(false);
}
