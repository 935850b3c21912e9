/*
 * Builds the phone composer's screen in code and plugs it into TopicPostForm, which does the
 * checking, picture handling and sending. viewDidLoad creates the bar with its send button, then a
 * bottom view holding the title field, the text view with its placeholder label, a shared
 * remaining-count label and a picture bar with the emoji, picture and delete buttons, plus a
 * hidden loading view. Keyboard notifications, registered in initWithNibName, resize the text view
 * and move the counter and picture bar to follow it. The subclass answers the form's hooks by
 * showing the picture, telling its delegate of an accepted edit and popping itself.
 */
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

// Screen size is read from the current environment's device on each call.
const pf::Device& lunTanPostDevice() { return pf::Environment::current().device(); }

// Status bar, title area and bar, above the text view.
constexpr double kLunTanPostChrome = 20 + 40 + 44;
// Height above the text view inside the bottom view: the title field spans y 5 to 35 there, so the
// text view starts at 40.
constexpr double kLunTanPostTitleArea = 40;

} // namespace

// Keyboard observers need the shared pointer that fromLayout produces, so they are registered here
// and not in the constructor.
std::shared_ptr<QBLunTanPostViewController> QBLunTanPostViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBLunTanPostViewController>(nibName);
    c->observeKeyboard();
    return c;
}

// The button targets the shared controller with a member action fired on touch-up inside.
std::shared_ptr<pf::Button> QBLunTanPostViewController::makeButton(const pf::Rect& frame,
                                                                   void (QBLunTanPostViewController::*action)()) {
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->addTarget(sharedSelf<QBLunTanPostViewController>(), action, pf::ControlEvent::TouchUpInside);
    return button;
}

void QBLunTanPostViewController::viewDidLoad() {
    // Blocks below hold a weak pointer, so the bar and field that the view owns do not keep the
    // controller alive; each block does nothing once it is gone.
    auto self = sharedSelf<QBLunTanPostViewController>();
    std::weak_ptr<QBLunTanPostViewController> weak = self;
    const double w = lunTanPostDevice().screenWidth;
    const double h = lunTanPostDevice().screenHeight;
    // The storage client is made here with the controller as its delegate, so send's picture
    // upload reports back to objectStorageDidFinish or objectStorageDidFail.
    m_aliClient = makeStorageClient();
    m_aliClient->setDelegate(std::static_pointer_cast<pf::ObjectStorageDelegate>(self));

    auto root = view();
    root->setFrame({0, 0, w, h});
    root->setBackgroundColor(pf::Color::whiteColor());

    // The bar title and whether the form is filled depend on m_type, so setType must come before
    // the view loads.
    m_bar = QBNavgationbar::initWithBackgroundImage(nullptr, false, std::string(m_type == 1 ? "编辑" : "发帖"),
                                                    pf::Image::named("user_iphone_back"), nullptr);
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->back();
    });
    root->addSubview(m_bar);
    // The send button starts in the gray that sendColor gives for an empty title or text;
    // updateSendColor turns it red once both have text.
    m_sendButton = makeButton({w - 60, 30, 50, 20}, &QBLunTanPostViewController::rightBtnClick);
    m_sendButton->setName("rightBtn");
    m_sendButton->setTitle("发送");
    m_sendButton->titleLabel()->setFont(pf::Font::systemFont(16));
    m_sendButton->setTitleColor(QBUtil::colorWithRed(135, 135, 135));
    m_bar->addSubview(m_sendButton);

    const double top = m_bar->frame().maxY();
    // The bottom view starts under the bar and takes the rest of the screen; every editing view is
    // placed in its coordinates.
    m_bottomView = pf::View::create({0, top, w, h - top});
    m_bottomView->setName("bottomView");
    root->addSubview(m_bottomView);

    m_titleTextField = pf::TextField::create({10, 5, w - 20, 30});
    m_titleTextField->setName("titleTextField");
    m_titleTextField->setPlaceholder("请输入标题");
    m_titleTextField->setFont(pf::Font::systemFont(16));
    m_titleTextField->setBorderStyle(pf::TextBorderStyle::Line);
    // As text-field delegate the form gets textFieldDidBeginEditing and textFieldShouldReturn; the
    // EditingChanged target below keeps the send color and counter current on each keystroke.
    m_titleTextField->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    m_titleTextField->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->textFieldTextDidChanged();
        },
        pf::ControlEvent::EditingChanged);
    m_bottomView->addSubview(m_titleTextField);

    // Text view height is what remains after chrome, counter and picture bar: on a 667-point
    // screen 667 - 104 - 20 - 60 = 483. resizeText recomputes it with the keyboard height
    // subtracted.
    m_textHeight = h - kLunTanPostChrome - kCounterHeight - kPictureBarHeight;
    const pf::Rect textFrame{10, kLunTanPostTitleArea, w - 20, m_textHeight};
    m_infoTextView = pf::TextView::create(textFrame);
    m_infoTextView->setName("infoTextView");
    m_infoTextView->setFont(pf::Font::systemFont(15));
    m_infoTextView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_bottomView->addSubview(m_infoTextView);
    // The placeholder lies over the text view with a small inset; it ignores touches so taps reach
    // the text view, and textViewDidChange hides it once there is text.
    m_promptLabel = pf::Label::create({textFrame.x() + 5, textFrame.y() + 8, textFrame.width() - 10, 20});
    m_promptLabel->setName("promptTextView");
    m_promptLabel->setText("输入帖子内容");
    m_promptLabel->setTextColor(QBUtil::colorWithRed(195, 195, 195));
    m_promptLabel->setFont(pf::Font::systemFont(15));
    m_promptLabel->setUserInteractionEnabled(false);
    m_bottomView->addSubview(m_promptLabel);

    // One counter sits right under the text view and serves both inputs; it starts at the title
    // limit since the title field gets focus in viewDidAppear.
    m_countLabel = pf::Label::create({w - 110, textFrame.maxY(), 100, kCounterHeight});
    m_countLabel->setName("countLabel");
    m_countLabel->setTextAlignment(pf::TextAlignment::Right);
    m_countLabel->setText(std::to_string(kTitleMaxCount));
    m_bottomView->addSubview(m_countLabel);

    m_addImageBottomView = pf::View::create({0, textFrame.maxY() + kCounterHeight, w, kPictureBarHeight});
    m_addImageBottomView->setName("addImageBottomView");
    m_bottomView->addSubview(m_addImageBottomView);
    // Emoji and picture buttons stay hidden until the text view gets focus, when focusMoved shows
    // them.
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
    // The delete button overlaps the picture button's top right corner and is shown only while a
    // picture is set.
    m_deletePictureButton = makeButton({115, 0, 20, 20}, &QBLunTanPostViewController::deleteButtonClick);
    m_deletePictureButton->setName("deleteButton");
    m_deletePictureButton->setTitle("—");
    m_deletePictureButton->setBackgroundColor(QBUtil::colorWithRed(254, 109, 52));
    m_deletePictureButton->setHidden(true);
    m_addImageBottomView->addSubview(m_deletePictureButton);

    // Hidden until showWaitingView brings it to the front during a send.
    m_loadingView = QBLoadingView::initWithTitleText("发送中...");
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);

    // Filling the form must come after every view above exists, since showTopic writes into them.
    if (m_type == 1) edit();
}

// Page view logging begins here and ends in viewWillDisappear.
void QBLunTanPostViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_luntan_fatie_in");
}

// The title field gets focus each time the screen appears, which runs textFieldDidBeginEditing and
// puts the counter on the title.
void QBLunTanPostViewController::viewDidAppear(bool) { m_titleTextField->becomeFirstResponder(); }

void QBLunTanPostViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_luntan_fatie_out");
}

// MARK: Editing

void QBLunTanPostViewController::edit() {
    // showTopic fills the fields from infoDictionary and returns its picture URL, empty when the
    // topic has none.
    const std::string url = showTopic(m_topic);
    // The send color is set directly from the filled texts.
    updateSendColor();
    if (url.empty()) return;
    m_addImageButton->setImageWithURL(url, pf::ControlState::Normal, pf::Image::named("PostImage"));
    // The old picture is already on the server, so send skips the upload and only passes its guid
    // on.
    m_imageIsUpload = true;
}

void QBLunTanPostViewController::textFieldDidBeginEditing(pf::TextField&) {
    // The flag is set here too, so addImageButtonClick drops focus before its sheet;
    // focusMoved(false) hides the emoji and picture buttons and puts the counter on the title.
    m_bKeyBoardHide = true;
    focusMoved(false, *m_addImageButton);
}

void QBLunTanPostViewController::textViewDidBeginEditing(pf::TextView&) { focusMoved(true, *m_addImageButton); }

void QBLunTanPostViewController::textFieldTextDidChanged() { titleChanged(); }

void QBLunTanPostViewController::faceBtn() { toggleEmojiKeyBoard(); }

// MARK: Keyboard

void QBLunTanPostViewController::resizeText(double keyboardHeight) {
    // Same sum as in viewDidLoad less the keyboard height: a 216-point keyboard on a 667-point
    // screen leaves 667 - 216 - 104 - 20 - 60 = 267; a height of 0 restores the full layout.
    const double height =
        lunTanPostDevice().screenHeight - keyboardHeight - kLunTanPostChrome - kCounterHeight - kPictureBarHeight;
    std::weak_ptr<QBLunTanPostViewController> weak = sharedSelf<QBLunTanPostViewController>();
    pf::View::animate(kKeyboardAnimation, [weak, height] {
        auto me = weak.lock();
        if (!me) return;
        me->m_textHeight = height;
        const pf::Rect text = me->m_infoTextView->frame();
        me->m_infoTextView->setFrame({text.x(), text.y(), text.width(), height});
        const pf::Rect count = me->m_countLabel->frame();
        // Counter and picture bar are moved to stay directly under the text view's new bottom
        // edge.
        me->m_countLabel->setFrame({count.x(), text.y() + height, count.width(), count.height()});
        const pf::Rect bar = me->m_addImageBottomView->frame();
        me->m_addImageBottomView->setFrame({bar.x(), text.y() + height + kCounterHeight, bar.width(), bar.height()});
    });
}

void QBLunTanPostViewController::keyboardWillShow(const pf::Notification& n) {
    // Set before the loaded check, so the flag follows the keyboard even while the view is not
    // loaded; without a view there are no subviews to resize.
    m_bKeyBoardHide = true;
    if (!isViewLoaded()) return;
    // Keyboard height comes from the bounds rectangle in the notification's user info.
    resizeText(pf::Keyboard::rectFromValue(pf::member(n.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height());
}

void QBLunTanPostViewController::keyboardWillHide(const pf::Notification&) {
    m_bKeyBoardHide = false;
    if (isViewLoaded()) resizeText(0);
}

// MARK: Picture

void QBLunTanPostViewController::addImageButtonClick() {
    // While the flag is set a keyboard may be up, so both inputs resign focus before the sheet is
    // shown.
    if (m_bKeyBoardHide) {
        m_titleTextField->resignFirstResponder();
        m_infoTextView->resignFirstResponder();
    }
    // TopicPostForm::actionSheetClickedButtonAtIndex opens the camera for index 0 and the album
    // for index 1 and ignores any other index.
    auto sheet = pf::ActionSheet::create(
        "", std::static_pointer_cast<pf::ActionSheetDelegate>(sharedSelf<QBLunTanPostViewController>()), "取消", "",
        {"拍照", "相册"});
    sheet->showInView(*view());
}

void QBLunTanPostViewController::showPicture(const pf::ImagePtr& picture) {
    // A null picture puts the placeholder back; deletePicture passes null.
    m_addImageButton->setImage(picture ? picture : pf::Image::named("PostImage"));
}

void QBLunTanPostViewController::deleteButtonClick() { deletePicture(); }

// MARK: Sending

void QBLunTanPostViewController::rightBtnClick() { sendButtonClick(); }

void QBLunTanPostViewController::sendButtonClick() {
    view()->endEditing(true);
    TopicPostForm::sendButtonClick();
}

void QBLunTanPostViewController::topicEdited(const std::string& title, const std::string& text) {
    // The delegate is weak, so nothing is told if it is gone. The texts are encoded as in the edit
    // request's fields; m_selectedImage is null after deletePicture and also while an old
    // picture's download has not yet come back.
    if (auto delegate = m_delegate.lock())
        delegate->lunTanPostDidEdit(*this, pf::nonLossyASCIIEncode(title), pf::nonLossyASCIIEncode(text), getTime(),
                                    m_selectedImage);
}

void QBLunTanPostViewController::back() {
    // Outside a navigation controller nothing happens, so leave after a send keeps the screen in
    // place.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
