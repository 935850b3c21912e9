/*
 * Implements what both feedback pages share. observeKeyboard registers handlers that feed
 * followKeyboard, which asks the subclass for the content height and animates placeInfo to it.
 * makeInputs creates the inputs and wires them to this page, whose delegate callbacks keep the
 * single counter in step with whichever input is being edited. send keeps one QBFeedbackRequest at
 * a time, and its reply ends in a toast and, on success, a delayed pop. Blocks capture the page
 * weakly throughout, so none of them keep it alive.
 */
#include "account/QBFeedbackPage.h"

#include "account/QBFeedbackRequest.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomAlertView.h"

#include <nlohmann/json.hpp>

QBFeedbackPage::~QBFeedbackPage() {
    // A request still pending when the page goes is cancelled rather than left running.
    if (m_request) m_request->cancel();
}

void QBFeedbackPage::viewWillAppear(bool) { pf::Analytics::shared().beginLogPageView(m_pageIn); }

void QBFeedbackPage::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(m_pageOut); }

void QBFeedbackPage::observeKeyboard(bool changeFrame) {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<QBFeedbackPage> weak = sharedSelf<QBFeedbackPage>();
    auto shown = [weak](const pf::Notification& n) {
        auto me = weak.lock();
        // Notes that arrive after the page is freed or before its view is loaded are ignored.
        if (!me || !me->isViewLoaded()) return;
        me->followKeyboard(
            pf::Keyboard::rectFromValue(pf::member(n.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height());
    };
    // All three observers are registered under the same m_observerToken.
    center.addObserver(m_observerToken, pf::Keyboard::kWillShowNotification, shown);
    // Show and frame-change share one handler, which passes on the height of the keyboard's
    // bounds.
    if (changeFrame) center.addObserver(m_observerToken, pf::Keyboard::kWillChangeFrameNotification, shown);
    center.addObserver(m_observerToken, pf::Keyboard::kWillHideNotification, [weak](const pf::Notification&) {
        auto me = weak.lock();
        if (me && me->isViewLoaded()) me->followKeyboard(std::nullopt);
    });
}

void QBFeedbackPage::followKeyboard(std::optional<double> keyboardHeight) {
    std::weak_ptr<QBFeedbackPage> weak = sharedSelf<QBFeedbackPage>();
    // The height is worked out before the animation, so only the frame change itself is animated.
    const double height = infoHeight(keyboardHeight);
    pf::View::animate(kKeyboardDuration, [weak, height] {
        if (auto me = weak.lock()) me->placeInfo(height);
    });
}

void QBFeedbackPage::makeInputs(double fontSize) {
    // Limits are set first, 30 and 300, because setCount at the end shows the title limit.
    m_titleMaxCount = QBFeedbackRequest::kTitleMaxCount;
    m_infoMaxCount = QBFeedbackRequest::kInfoMaxCount;
    std::weak_ptr<QBFeedbackPage> weak = sharedSelf<QBFeedbackPage>();
    m_titleTextField = pf::TextField::create();
    m_titleTextField->setName("titleTextField");
    m_titleTextField->setFont(pf::Font::systemFont(16));
    // With the page as the title's delegate, begin-editing and return-key calls reach it.
    m_titleTextField->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(sharedSelf<QBFeedbackPage>()));
    m_titleTextField->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->textFieldTextDidChanged();
        },
        pf::ControlEvent::EditingChanged);

    m_infoTextView = pf::TextView::create();
    m_infoTextView->setName("infoTextView");
    m_infoTextView->setFont(pf::Font::systemFont(fontSize));
    m_infoTextView->setBackgroundColor(pf::Color::clear());
    m_infoTextView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(sharedSelf<QBFeedbackPage>()));

    m_promptTextView = pf::TextView::create();
    m_promptTextView->setName("promptTextView");
    m_promptTextView->setFont(pf::Font::systemFont(fontSize));
    m_promptTextView->setTextColor(QBUtil::colorWithRed(185, 185, 185));
    m_promptTextView->setBackgroundColor(pf::Color::clear());
    // The prompt neither edits nor takes touches, so taps on it reach the content view underneath.
    m_promptTextView->setEditable(false);
    m_promptTextView->setUserInteractionEnabled(false);

    m_countLabel = pf::Label::create();
    m_countLabel->setName("countLabel");
    m_countLabel->setFont(pf::Font::systemFont(14));
    m_countLabel->setBackgroundColor(pf::Color::clear());
    m_countLabel->setTextAlignment(pf::TextAlignment::Right);
    setCount(m_titleMaxCount);
}

bool QBFeedbackPage::titleTooLong(const std::string& title) const {
    // Counted in UTF-16 units: 30 Chinese characters are 30 units, while a character outside the
    // Basic Multilingual Plane counts as 2.
    return pf::utf16Length(title) > static_cast<size_t>(m_titleMaxCount);
}

bool QBFeedbackPage::infoTooLong(const std::string& content) const {
    return pf::utf16Length(content) > static_cast<size_t>(m_infoMaxCount);
}

void QBFeedbackPage::setCount(int left) {
    m_countLabel->setText(std::to_string(left));
    // The text turns red once the count is negative: 32 units in the title gives 30 - 32 = -2 in
    // red.
    m_countLabel->setTextColor(left < 0 ? pf::Color::red255() : pf::Color::black());
}

// The counter is shared, so starting to edit either input switches it to that input's remaining
// count.
void QBFeedbackPage::textFieldDidBeginEditing(pf::TextField&) { textFieldTextDidChanged(); }

void QBFeedbackPage::textFieldTextDidChanged() {
    setCount(m_titleMaxCount - static_cast<int>(pf::utf16Length(m_titleTextField->text())));
}

void QBFeedbackPage::textViewDidBeginEditing(pf::TextView&) {
    setCount(m_infoMaxCount - static_cast<int>(pf::utf16Length(m_infoTextView->text())));
}

void QBFeedbackPage::textViewDidChange(pf::TextView& textView) {
    textViewDidBeginEditing(textView);
    // The prompt shows only while the content is empty; whitespace alone is enough to hide it.
    m_promptTextView->setHidden(!m_infoTextView->text().empty());
}

void QBFeedbackPage::send(const std::string& title, const std::string& content) {
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
    // Any request still running is cancelled, so only the latest send reports back.
    if (m_request) m_request->cancel();
    m_request = QBFeedbackRequest::start(
        title, content, std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBFeedbackPage>()));
}

void QBFeedbackPage::requestFinished(pf::HttpRequest& request) {
    m_loadingView->setHidden(true);
    // Success needs a reply that parses as JSON and carries the success result code; anything else
    // shows the failure toast.
    if (!QBFeedbackRequest::succeeded(request)) {
        toast("反馈失败");
        return;
    }
    toast("反馈成功");
    std::weak_ptr<QBFeedbackPage> weak = sharedSelf<QBFeedbackPage>();
    // The pop waits kPopDelay, one second, so the success toast can be seen first.
    pf::Environment::current().runLoop().after(kPopDelay, [weak] {
        if (auto me = weak.lock()) me->popPage();
    });
}

void QBFeedbackPage::requestFailed(pf::HttpRequest&) {
    m_loadingView->setHidden(true);
    toast("反馈失败");
}

void QBFeedbackPage::toast(const std::string& text) {
    auto root = view();
    // Tablets use a fixed y of 354; phones centre the 60-point box, so a 568-point screen gives
    // (568 - 60) / 2 = 254.
    const double y = pf::isPad() ? 354 : (pf::Environment::current().device().screenHeight - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}

void QBFeedbackPage::popPage() {
    // Nothing happens when no navigation controller holds the page.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
