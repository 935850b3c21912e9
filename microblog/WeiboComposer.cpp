/*
 * Runs the screen for writing a microblog comment, repost or message, in a variant chosen by
 * m_kind: a full-screen phone page under a custom bar, or a tablet panel centred in a clear view
 * that fades out. viewDidLoad builds one of the two shells, and buildEditor adds the shared text
 * view, placeholder, counter and button bar, with a face keyboard under the editor. Keyboard
 * notifications, once observeKeyboard has registered them, resize the text view and move the
 * button bar above whichever keyboard shows. Sending checks length and emptiness, hands the text
 * to the account manager by status id, and closes.
 */
#include "microblog/WeiboComposer.h"

#include "account/QBSinaWeiboManager.h"
#include "data/QBUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "widgets/KeyboardObservers.h"
#include "widgets/QBAlertView.h"
#include "widgets/QZAlertView.h"

#include <optional>

namespace {

// Version 7 and later draw under the status bar, so their heights drop the 20 points earlier
// systems reserve.
bool composerFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

// A null name gives no picture; a png found in the bundle is loaded from its file, otherwise the
// image is looked up by name.
pf::ImagePtr composerBundlePicture(const char* name) {
    if (!name) return nullptr;
    const auto path = pf::Bundle::pathForResource(name, "png");
    return path ? pf::Image::fromFile(*path) : pf::Image::named(name);
}

// Height of the keyboard bounds carried in the notification's user info.
double composerKeyboardHeight(const pf::Notification& n) {
    return pf::Keyboard::rectFromValue(pf::member(n.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height();
}

// Emoji by code point, as single units or surrogate pairs.
bool composerIsEmojiUnit(char16_t u) {
    return (u >= 0x2100 && u <= 0x27FF) || (u >= 0x2B05 && u <= 0x2B07) || u == 0x2934 || u == 0x2935 ||
           (u >= 0x3297 && u <= 0x3299) || u == 0x00A9 || u == 0x00AE || u == 0x303D || u == 0x3030 || u == 0x2B55 ||
           u == 0x2B1C || u == 0x2B1B || u == 0x2B50;
}

} // namespace

// Undoes the registration observeKeyboard makes with the default center, so no notification
// reaches a destroyed composer.
WeiboComposer::~WeiboComposer() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

void WeiboComposer::observeKeyboard() {
    // Until this has run, keyboard changes do not resize the editor.
    observeKeyboardShowAndHide(sharedSelf<WeiboComposer>(), &WeiboComposer::keyboardWillShowNotification,
                               &WeiboComposer::keyboardWillHideNotification,
                               &WeiboComposer::keyboardWillChangeFrameNotification);
}

void WeiboComposer::viewDidLoad() {
    // Tablet kinds get the floating panel, all others the full phone page.
    if (m_kind.tablet) loadSubviews();
    else loadIphoneSubviews();
}

void WeiboComposer::viewWillAppear(bool) {
    // Page logging and bar tinting depend on the kind and are undone in viewWillDisappear, which
    // ends the log and sets the bar back to black.
    if (m_kind.logsPage) {
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
        pf::Analytics::shared().beginLogPageView("lumo_iphone_weibo_comment_in");
    }
    if (m_kind.tintsBar)
        if (auto nav = navigationController())
            nav->navigationBar()->setBackgroundColor(QBUtil::colorWithRed(254, 109, 52));
}

void WeiboComposer::viewWillDisappear(bool) {
    if (m_kind.logsPage) pf::Analytics::shared().endLogPageView("lumo_iphone_weibo_comment_out");
    if (m_kind.tintsBar)
        if (auto nav = navigationController()) nav->navigationBar()->setBackgroundColor(pf::Color::black());
}

std::shared_ptr<pf::Button> WeiboComposer::barButton(const std::string& title, const pf::Rect& frame,
                                                     void (WeiboComposer::*action)()) {
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(QBUtil::colorWithRed(52, 152, 177));
    std::weak_ptr<WeiboComposer> weak = sharedSelf<WeiboComposer>();
    button->addTarget(
        weak,
        [weak, action](pf::Control&) {
            if (auto me = weak.lock()) ((*me).*action)();
        },
        pf::ControlEvent::TouchUpInside);
    return button;
}

// What the layout files hold: the text view, the placeholder, the counter and the button bar
// with its topic, mention, face and option buttons.
void WeiboComposer::buildEditor(const std::shared_ptr<pf::View>& host, const pf::Rect& textFrame) {
    auto self = sharedSelf<WeiboComposer>();
    m_myTextView = pf::TextView::create(textFrame);
    m_myTextView->setName("myTextView");
    m_myTextView->setFont(pf::Font::systemFont(16));
    m_myTextView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    host->addSubview(m_myTextView);

    // Placed 7 points inside the text view's corner over its first line; it takes no touches, so
    // taps reach the text view beneath.
    m_placeholderLabel = pf::Label::create({textFrame.x() + 7, textFrame.y() + 7, 240, 20});
    m_placeholderLabel->setName(m_kind.placeholder);
    m_placeholderLabel->setText(m_kind.send == Send::Message ? "说点什么吧..." : "说说你的看法...");
    m_placeholderLabel->setTextColor(pf::Color::lightGray());
    m_placeholderLabel->setFont(pf::Font::systemFont(16));
    m_placeholderLabel->setBackgroundColor(pf::Color::clear());
    m_placeholderLabel->setUserInteractionEnabled(false);
    host->addSubview(m_placeholderLabel);

    const double width = host->bounds().width();
    // The button bar starts at the text frame's bottom and spans the host; resizeForKeyboard later
    // keeps it right under the text.
    m_buttonsView = pf::View::create({0, textFrame.y() + textFrame.height(), width, kButtonsHeight});
    m_buttonsView->setName("buttonsView");
    m_buttonsView->setBackgroundColor(QBUtil::colorWithRed(240, 240, 240));
    auto jing = barButton("#", {10, 5, 30, 30}, &WeiboComposer::jingButtonClick);
    jing->setName("jingButton");
    m_buttonsView->addSubview(jing);
    auto at = barButton("@", {50, 5, 30, 30}, &WeiboComposer::atButtonClick);
    at->setName("atButton");
    m_buttonsView->addSubview(at);
    auto face = barButton("表情", {90, 5, 40, 30}, &WeiboComposer::faceButtonClick);
    face->setName("faceButton");
    m_buttonsView->addSubview(face);
    // The option checkbox shows □ normally and ☑ when selected; optionButtonClick toggles that
    // state and sendButtonClick reads it.
    if (m_kind.option != Option::None) {
        m_optionButton = barButton("", {140, 10, 20, 20}, &WeiboComposer::optionButtonClick);
        m_optionButton->setName(m_kind.option == Option::RepostToo ? "repostButton" : "commentButton");
        m_optionButton->setTitle("□");
        m_optionButton->setTitle("☑", pf::ControlState::Selected);
        m_buttonsView->addSubview(m_optionButton);
        m_commentLabel = pf::Label::create({165, 10, width - 235, 20});
        m_commentLabel->setName("commentLabel");
        m_commentLabel->setFont(pf::Font::systemFont(13));
        m_commentLabel->setBackgroundColor(pf::Color::clear());
        // For CommentToo the label starts as the caption prefix, and the loaders then append the
        // nickname.
        m_commentLabel->setText(m_kind.option == Option::RepostToo ? "同时转发" : kCaptionFormatPrefix);
        m_buttonsView->addSubview(m_commentLabel);
    }
    // The counter is empty until the text exceeds the limit, then shows the negative excess in
    // red.
    m_countLabel = pf::Label::create({width - 60, 10, 50, 20});
    m_countLabel->setName("countLabel");
    m_countLabel->setTextColor(pf::Color::red255());
    m_countLabel->setTextAlignment(pf::TextAlignment::Right);
    m_countLabel->setBackgroundColor(pf::Color::clear());
    m_buttonsView->addSubview(m_countLabel);
    host->addSubview(m_buttonsView);
}

void WeiboComposer::loadIphoneSubviews() {
    auto self = sharedSelf<WeiboComposer>();
    std::weak_ptr<WeiboComposer> weak = self;
    const auto& device = pf::Environment::current().device();
    // Example: a 480-point screen gives 480 on version 7 or later, else 460.
    m_viewHeight = composerFromSeven() ? device.screenHeight : device.screenHeight - 20;
    auto root = view();
    root->setFrame({0, 0, device.screenWidth, m_viewHeight});
    root->setBackgroundColor(pf::Color::whiteColor());

    m_customBar = QBNavgationbar::initWithBackgroundImage(nullptr, false, std::string(m_kind.title),
                                                          composerBundlePicture(m_kind.leftPicture),
                                                          composerBundlePicture(m_kind.rightPicture));
    if (m_kind.boldTitle && m_customBar->titleLabel())
        m_customBar->titleLabel()->setFont(pf::Font::boldSystemFont(20.5));
    m_customBar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->bakcButtonClick();
    });
    m_customBar->setRightButtonBlock([weak] {
        if (auto me = weak.lock()) me->sendButtonClick();
    });
    root->addSubview(m_customBar);
    const double barHeight = m_customBar->bounds().height();

    m_faceKeyBoard = QBFaceKeyBoard::initWithFrame({});
    m_faceKeyBoard->setDelegate(std::static_pointer_cast<QBFaceKeyBoardDelegate>(self));
    const pf::Rect face = m_faceKeyBoard->frame();
    // The face keyboard is pinned to the view's bottom and keeps the width and height it was
    // created with.
    m_faceKeyBoard->setFrame({0, m_viewHeight - face.height(), face.width(), face.height()});
    root->addSubview(m_faceKeyBoard);

    buildEditor(root,
                {10, barHeight, device.screenWidth - 20, m_viewHeight - barHeight - kButtonsHeight - face.height()});
    const pf::Rect bar = m_buttonsView->frame();
    // The button bar is moved to the view's bottom edge here; the keyboard handlers later move it
    // back under the text.
    m_buttonsView->setFrame({0, m_viewHeight - bar.height(), bar.width(), bar.height()});
    if (m_kind.option == Option::CommentToo) m_commentLabel->setText(m_commentLabel->text() + m_nickName);
    checkTextLength();
    m_myTextView->becomeFirstResponder();
}

void WeiboComposer::loadSubviews() {
    auto self = sharedSelf<WeiboComposer>();
    // The tablet view covers the 1024-wide screen, 768 tall on version 7 or later and 748 before,
    // and the panel's top is 24 or 4 to match.
    m_viewHeight = composerFromSeven() ? 768 : 748;
    auto root = view();
    root->setFrame({0, 0, 1024, m_viewHeight});
    root->setBackgroundColor(pf::Color::clear());

    m_panelView =
        pf::View::create({(1024 - kPanelWidth) / 2, composerFromSeven() ? 24.0 : 4.0, kPanelWidth, kPanelHeight});
    m_panelView->setName(m_kind.send == Send::Comment ? "commentView" : "repostView");
    m_panelView->setBackgroundColor(pf::Color::whiteColor());
    m_panelView->layer().setShadowColor(pf::Color::black());
    m_panelView->layer().setShadowOpacity(1);
    m_panelView->layer().setShadowOffset({0, 0});
    root->addSubview(m_panelView);
    auto back = barButton("返回", {10, 7, 60, 30}, &WeiboComposer::bakcButtonClick);
    back->setName("backButton");
    m_panelView->addSubview(back);
    auto heading = pf::Label::create({200, 7, 200, 30});
    heading->setText(m_kind.send == Send::Comment ? "发评论" : "转发微博");
    heading->setTextAlignment(pf::TextAlignment::Center);
    heading->setFont(pf::Font::boldSystemFont(20));
    m_panelView->addSubview(heading);
    auto send = barButton("发送", {kPanelWidth - 70, 7, 60, 30}, &WeiboComposer::sendButtonClick);
    send->setName("sendButton");
    m_panelView->addSubview(send);

    // The text fills the panel below its 45-point heading row, leaving room for the button bar and
    // kTabletFaceHeight.
    buildEditor(m_panelView, {10, 45, kPanelWidth - 20, kPanelHeight - 45 - kButtonsHeight - kTabletFaceHeight});
    if (m_kind.option == Option::CommentToo) m_commentLabel->setText(kCaptionFormatPrefix + m_nickName);

    m_faceKeyBoard = QBFaceKeyBoard::initWithFrame({});
    m_faceKeyBoard->setDelegate(std::static_pointer_cast<QBFaceKeyBoardDelegate>(self));
    const pf::Rect face = m_faceKeyBoard->frame();
    m_faceKeyBoard->setFrame({0, m_viewHeight - face.height(), face.width(), face.height()});
    // Inserted at index 0, the face keyboard lies behind the panel in the clear root view.
    root->insertSubview(m_faceKeyBoard, 0);
    // Unlike the phone page, the tablet panel does not focus the text view on load.
    checkTextLength();
}

void WeiboComposer::reloadData() {
    // Calling view() loads the views first, so the members touched below exist even if the
    // composer has not been shown yet.
    view();
    m_myTextView->setText("");
    if (m_commentLabel && m_kind.option == Option::CommentToo)
        m_commentLabel->setText(kCaptionFormatPrefix + m_nickName);
    m_placeholderLabel->setHidden(false);
    checkTextLength();
}

void WeiboComposer::checkTextLength() {
    // Length is counted in GB18030 terms. Example: with a limit of 140, a length of 145 shows -5
    // and 140 shows nothing; sendButtonClick treats any shown number as over the limit.
    const size_t length = pf::gb18030Length(m_myTextView->text());
    m_countLabel->setText(length > m_kind.limit
                              ? std::to_string(static_cast<long long>(m_kind.limit) - static_cast<long long>(length))
                              : std::string());
}

void WeiboComposer::insertText(const std::string& text) {
    // Appends at the end of the text, not at the cursor.
    m_myTextView->setText(m_myTextView->text() + text);
    m_placeholderLabel->setHidden(true);
    checkTextLength();
}

void WeiboComposer::jingButtonClick() { insertText("#"); }
void WeiboComposer::atButtonClick() { insertText("@"); }

void WeiboComposer::faceButtonClick() {
    // Toggles between the two keyboards: resigning hides the system keyboard, and its hide
    // notification makes room for the face keyboard; becoming first responder brings the system
    // keyboard back.
    if (!m_systemKeyboardIsHidden) m_myTextView->resignFirstResponder();
    else m_myTextView->becomeFirstResponder();
}

void WeiboComposer::optionButtonClick() {
    if (m_optionButton) m_optionButton->setSelected(!m_optionButton->isSelected());
}

void WeiboComposer::textViewDidChange(pf::TextView&) {
    m_placeholderLabel->setHidden(!m_myTextView->text().empty());
    checkTextLength();
}

void WeiboComposer::faceKeyboardDidClick(const std::string& text) {
    // The face keyboard reports "delete" for its erase key; any other text is inserted.
    if (text != "delete") {
        insertText(text);
        return;
    }
    if (m_myTextView->text().empty()) return;
    m_myTextView->setText(textAfterDelete(m_myTextView->text()));
    if (m_myTextView->text().empty()) m_placeholderLabel->setHidden(false);
    checkTextLength();
}

std::string WeiboComposer::textAfterDelete(const std::string& text) {
    std::u16string units = pf::toUTF16(text);
    // A single unit, or an empty text, deletes to empty. Otherwise the last two units go when they
    // hold an emoji, such as a surrogate pair, and else only one does: "ab" becomes "a".
    if (units.size() <= 1) return {};
    const std::u16string lastTwo = units.substr(units.size() - 2);
    units.resize(units.size() - (stringContainsEmoji(pf::fromUTF16(lastTwo)) ? 2 : 1));
    // Half a surrogate pair is no character: it goes with its other half.
    if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
    return pf::fromUTF16(units);
}

bool WeiboComposer::stringContainsEmoji(const std::string& text) {
    // Checks each composed character: surrogate pairs by code point, two-unit sequences whose
    // second unit is the keycap mark U+20E3, and single units by composerIsEmojiUnit.
    for (const std::u16string& seq : pf::composedCharacterSequences(text)) {
        if (seq.empty()) continue;
        const char16_t high = seq[0];
        if (high >= 0xD800 && high <= 0xDBFF && seq.size() >= 2) {
            // Worked example: U+1F600 is high 0xD83D and low 0xDE00, giving 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600, which is inside the range.
            const char32_t cp = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(seq[1]) - 0xDC00);
            if (cp >= 0x1D000 && cp <= 0x1F77F) return true;
        } else if (seq.size() >= 2) {
            if (seq[1] == 0x20E3) return true;
        } else if (composerIsEmojiUnit(high)) {
            return true;
        }
    }
    return false;
}

double WeiboComposer::topOfText() const { return m_myTextView->frame().y(); }

void WeiboComposer::resizeForKeyboard(double keyboardHeight) {
    const double buttons = m_buttonsView->frame().height();
    // The text gets what is left above the keyboard and the button bar: on tablets, the panel
    // below its 45-point heading; on phones, the view below the custom bar.
    const double textHeight = m_kind.tablet ? m_panelView->frame().height() - 45 - buttons - keyboardHeight
                                            : m_viewHeight - m_customBar->bounds().height() - buttons - keyboardHeight;
    std::weak_ptr<WeiboComposer> weak = sharedSelf<WeiboComposer>();
    // The closure holds the composer weakly, so an animation does not keep it alive; the bar
    // follows the text view's new bottom.
    pf::View::animate(kKeyboardAnimation, [weak, textHeight] {
        auto me = weak.lock();
        if (!me) return;
        const pf::Rect text = me->m_myTextView->frame();
        me->m_myTextView->setFrame({text.x(), text.y(), text.width(), textHeight});
        const pf::Rect bar = me->m_buttonsView->frame();
        me->m_buttonsView->setFrame({bar.x(), text.y() + textHeight, bar.width(), bar.height()});
    });
}

void WeiboComposer::keyboardWillShowNotification(const pf::Notification& n) {
    m_systemKeyboardIsHidden = false;
    // Notifications can arrive before the views exist, so resizing waits until the view is loaded.
    if (isViewLoaded()) resizeForKeyboard(composerKeyboardHeight(n));
}

void WeiboComposer::keyboardWillChangeFrameNotification(const pf::Notification& n) {
    if (isViewLoaded()) resizeForKeyboard(composerKeyboardHeight(n));
}

void WeiboComposer::keyboardWillHideNotification(const pf::Notification&) {
    m_systemKeyboardIsHidden = true;
    // When the system keyboard hides, the face keyboard's fixed height is left free, so the editor
    // stays above it.
    if (isViewLoaded()) resizeForKeyboard(m_kind.tablet ? kTabletFaceHeight : kPhoneFaceHeight);
}

void WeiboComposer::showAlert(const std::string& text) {
    // Tablets show a plain alert. On phones the keyboard is dismissed first and the text view is
    // refocused when the alert's left button is pressed.
    if (m_kind.tablet) {
        QBAlertView::initWithText(text, kOkTitle, std::nullopt)->show();
        return;
    }
    m_myTextView->resignFirstResponder();
    auto alert = QZAlertView::initWithText(text, kOkTitle, std::nullopt);
    std::weak_ptr<WeiboComposer> weak = sharedSelf<WeiboComposer>();
    alert->setLeftBlock([weak] {
        if (auto me = weak.lock()) me->m_myTextView->becomeFirstResponder();
    });
    alert->show();
}

void WeiboComposer::sendButtonClick() {
    // The counter, non-empty only when checkTextLength found the text past m_kind.limit, decides
    // whether the text is over the limit.
    const bool overLimit = !m_countLabel->text().empty();
    std::string text = pf::trimWhitespaceAndNewlines(m_myTextView->text());
    // The trimmed text is written back, so the view shows what is sent.
    m_myTextView->setText(text);
    if (overLimit) {
        showAlert(m_kind.overLimitText);
        return;
    }
    if (text.empty()) {
        // Kinds with an emptyText refuse empty text; the others send kBlankRepostText in its
        // place.
        if (m_kind.emptyText) {
            showAlert(m_kind.emptyText);
            return;
        }
        text = kBlankRepostText;
        m_myTextView->setText(text);
    }
    const auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    const std::string id = std::to_string(static_cast<long long>(m_weiboID));
    // The option applies only when the checkbox exists and is selected.
    const bool option = m_optionButton && m_optionButton->isSelected();
    switch (m_kind.send) {
    case Send::Comment:
        // A comment with the option set is also reposted, by id alone.
        manager->commentWeibo(text, id);
        if (option) manager->repostWeiboWithWeiboID(id);
        break;
    case Send::Repost: manager->repostWeiboWithStatus(text, option, id); break;
    case Send::Message: manager->messageWeibo(text, id); break;
    }
    // Closes as soon as the manager calls return.
    close();
}

void WeiboComposer::bakcButtonClick() { close(); }

void WeiboComposer::close() {
    // Phones leave by popping the navigation stack.
    if (!m_kind.tablet) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    std::weak_ptr<WeiboComposer> weak = sharedSelf<WeiboComposer>();
    // Tablets fade the view to alpha 0 over kFadeDuration, then resign the keyboard and clear the
    // text, placeholder and counter, leaving the view in place, emptied.
    pf::View::animate(
        kFadeDuration,
        [weak] {
            if (auto me = weak.lock()) me->view()->setAlpha(0);
        },
        [weak](bool) {
            auto me = weak.lock();
            if (!me) return;
            me->m_myTextView->resignFirstResponder();
            me->m_myTextView->setText("");
            me->m_placeholderLabel->setHidden(false);
            me->checkTextLength();
        });
}
