/*
 * Shows the phone timeline as a column of status cards. viewDidLoad builds a navigation bar, a
 * hidden loading view, a one-column waterflow grid and a pull-to-refresh header that sits above
 * the grid's content. viewWillAppear registers with the shared microblog manager and fetches page
 * one when the list is empty. getWeiboLists sends one list request at a time; requestDidFinished
 * appends the statuses (clearing first for page one), advances the page, reloads the grid and
 * starts picture downloads half a second later. creatCellAtIndex builds each card and cardHeight
 * repeats its height sums, while drags, taps and manager callbacks route to the header, the detail
 * screen, the composer or alerts.
 */
#include "microblog/QBWeiBoViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "microblog/PhoneWeiboActions.h"
#include "microblog/QBWeiBoMainViewController.h"
#include "microblog/QBWeiboCell.h"
#include "microblog/WeiboCell.h"
#include "microblog/WeiboText.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QZAlertView.h"
#include "widgets/WaterflowView.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kTimelineBar7 = "nav_bg_weibo_ios7.jpg";
constexpr const char* kTimelineBar6 = "nav_bg_weibo_ios6.jpg";
constexpr const char* kTimelineBack = "nav_back.png";
constexpr const char* kTimelineVerified = "verified.png";
constexpr const char* kTimelineRetweeted = "weibo_retweeted.png";
constexpr const char* kTimelineComment = "comment.png";

// Systems at 7.0 or above get the taller bar image and the full screen height in
// loadIphoneSubviews.
bool timelineFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }
double timelineBottom(const pf::View& v) { return v.frame().y() + v.frame().height(); }

std::shared_ptr<pf::View> timelineDisc(const pf::Rect& frame, const pf::Color& colour) {
    auto disc = pf::View::create(frame);
    disc->setBackgroundColor(colour);
    // Half the width as corner radius makes a square frame a circle; every caller passes a square.
    disc->layer().setCornerRadius(frame.width() / 2);
    return disc;
}

} // namespace

std::shared_ptr<QBWeiBoViewController> QBWeiBoViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBWeiBoViewController>(nibName);
    // The service manager must exist before getWeiboLists, which sends through m_serviceManager.
    c->makeServiceManager();
    return c;
}

// MARK: Views

void QBWeiBoViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    loadIphoneSubviews();
}

void QBWeiBoViewController::loadIphoneSubviews() {
    const auto& device = pf::Environment::current().device();
    const bool pad = pf::isPad();
    const double w = pad ? 1024 : device.screenWidth;
    const double screenH = pad ? 768 : device.screenHeight;
    // Below system 7 the usable height is 20 points less than the screen.
    const double h = timelineFromSeven() ? screenH : screenH - 20;
    // Phones shorter than 667 points keep 44 points free below the grid, others 54. For example, a
    // 568-point phone on system 7 with a bar of height B gets a grid 568 - 44 - B tall.
    const double k = (!pad && device.screenHeight < 667) ? 44 : 54;

    m_bar =
        QBNavgationbar::initWithBackgroundImage(pf::Image::named(timelineFromSeven() ? kTimelineBar7 : kTimelineBar6),
                                                false, std::string(kTitle), pf::Image::named(kTimelineBack), nullptr);
    // Only a pushed timeline has somewhere to go back to.
    std::weak_ptr<QBWeiBoViewController> weak = sharedSelf<QBWeiBoViewController>();
    // Captured weakly so the bar's block does not keep the controller alive.
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        auto nav = me->navigationController();
        if (nav && !nav->viewControllers().empty() && nav->viewControllers().front() != me)
            nav->popViewControllerAnimated(true);
    });
    view()->addSubview(m_bar);

    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText);
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);

    const double barHeight = m_bar->frame().height();
    const double gridHeight = h - k - barHeight;
    m_waterflowView = WaterflowView::initWithFrame({0, barHeight, w, gridHeight});
    m_waterflowView->setName("weiboTimeline");
    auto self = sharedSelf<QBWeiBoViewController>();
    // The controller is the grid's delegate and data source, so flowViewNumberOfColumns and
    // creatCellAtIndex answer the grid.
    m_waterflowView->setDelegate(std::static_pointer_cast<WaterflowViewDelegate>(self));
    m_waterflowView->setDataSource(std::static_pointer_cast<WaterflowViewDataSource>(self));
    view()->addSubview(m_waterflowView);

    // The header is as tall as the grid and sits at y = -gridHeight inside it, so it stays out of
    // sight until the content is pulled down.
    m_headerView = NIVRefreshTableHeaderView::initWithFrame({0, -gridHeight, w, gridHeight});
    m_headerView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_waterflowView->addSubview(m_headerView);
}

void QBWeiBoViewController::viewWillAppear(bool animated) {
    pf::ViewController::viewWillAppear(animated);
    // Re-registered on each appearance because other screens also set themselves as the shared
    // manager's delegate (the status panel does in aboutToAsk).
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBWeiBoViewController>()));
    // Only an empty list is fetched, so returning from a pushed screen keeps the loaded pages.
    if (m_statusesArray.empty()) getWeiboLists();
}

// The grid is the scroll area the base screen treats as pullable.
pf::ScrollView* QBWeiBoViewController::pullArea() const { return m_waterflowView.get(); }

// MARK: List

void QBWeiBoViewController::getWeiboLists() {
    // A request already out makes this a no-op; the flag is cleared only in requestDidFinished,
    // requestDidFailed or a pull refresh.
    if (m_isRequesting) return;
    m_isRequesting = true;
    showLoadingView();
    m_serviceManager->sendUrlRequest(
        QBServer::weiboListURL(), {{"method", "getweiboinfo"}, {"pagesize", m_requestSize}, {"pageno", m_currentPage}});
}

void QBWeiBoViewController::requestDidFinished(const pf::Value& reply) {
    m_isRequesting = false;
    hideLoadingView();
    // Only a result of "1000" counts as success; anything else is logged and the list and page
    // stay as they were.
    if (pf::textAt(reply, "result") != "1000") {
        pf::devLog("error code = " + pf::textAt(reply, "result"));
        return;
    }
    const pf::Value& statuses = pf::member(reply, "statuses");
    // A missing, non-array or empty statuses member leaves the page number unchanged, so the next
    // drag asks for the same page again.
    if (!statuses.is_array() || statuses.empty()) {
        pf::devLog("request data count error");
        return;
    }
    // Page one replaces the list, which is how a pull refresh clears old cards; later pages
    // append.
    if (m_currentPage == 1) clearStatuses();
    // The page advances only after a reply with statuses, e.g. page 1 returning 20 items makes the
    // next request ask for page 2.
    ++m_currentPage;
    for (const auto& status : statuses) appendStatus(status);
    if (m_waterflowView) m_waterflowView->reloadData();
    startPicturesLater();
}

void QBWeiBoViewController::requestDidFailed() {
    m_isRequesting = false;
    hideLoadingView();
}

void QBWeiBoViewController::startPicturesLater() {
    std::weak_ptr<QBWeiBoViewController> weak = sharedSelf<QBWeiBoViewController>();
    // Waits kPictureDelay (0.5 s) so the reloaded grid has laid out its visible cells before their
    // images are requested.
    pf::Environment::current().runLoop().after(kPictureDelay, [weak] {
        auto me = weak.lock();
        // A controller released during the delay is skipped.
        if (!me) return;
        me->requestCellHeaderImage();
        me->requestCellInfoImage();
    });
}

// MARK: Cards

double QBWeiBoViewController::cardHeight(const pf::Value& status) const {
    // creatCellAtIndex's sums, in its order, over the measured texts alone.
    const pf::Font font = pf::Font::systemFont(WeiboText::kFontSize);
    // 55 is the body text's top and 274 its width, the same frame creatCellAtIndex gives
    // parseText.
    const double bodyB = 55 + WeiboText::textHeight(pf::textAt(status, "text"), 274, font);
    double b = bodyB;
    if (pf::integerAt(status, "weibocontentid") != 0) {
        const pf::Value& reposted = pf::member(status, "retweeted_status");
        // The repost text starts 18 below the body, as in creatCellAtIndex.
        const double labelY = bodyB + 18;
        const double repB = labelY + WeiboText::textHeight(pf::textAt(reposted, "text"), 262, font);
        double boxBottom = repB;
        // A repost picture adds a 5-point gap and its 79-point height.
        if (!pf::textAt(reposted, "thumbnail_pic").empty()) boxBottom = repB + 5 + 79;
        // This is the box's bottom, (labelY - 8) + (boxBottom - labelY + 20) = boxBottom + 12.
        // Worked: body height 40 gives bodyB 95, labelY 113; repost text 30 gives repB 143; a
        // picture makes boxBottom 227, so b = 239 and the card is 269.
        b = (labelY - 8) + (boxBottom - labelY + 20);
    } else if (!pf::textAt(status, "thumbnail_pic").empty()) {
        b = bodyB + 5 + 79;
    }
    // 30 more for the comment button row, matching the card's height + 30.
    return b + 30;
}

std::shared_ptr<QBWeiboCell> QBWeiBoViewController::creatCellAtIndex(int index) {
    // index must lie within m_statusesArray; nothing here checks it.
    const pf::Value& status = m_statusesArray[static_cast<size_t>(index)];
    const pf::Value& user = pf::member(status, "user");
    auto self = sharedSelf<QBWeiBoViewController>();
    auto labelDelegate = std::static_pointer_cast<pf::RichTextLabelDelegate>(self);
    auto pictureDelegate = std::static_pointer_cast<QBWebViewWithImageDelegate>(self);

    auto cell = QBWeiboCell::initWithReuseIdentifier(std::to_string(pf::integerAt(status, "idstr")));
    auto card = pf::View::create({0, 0, kCardWidth, 0});
    card->setBackgroundColor(pf::Color::whiteColor());
    card->layer().setCornerRadius(2);
    card->setTag(kCardTag);

    const pf::Color ring = QBUtil::colorWithRed(220, 220, 220);
    // Three concentric discs around centre (27, 26): a 36-point grey ring, a 32-point white one,
    // and a 28-point grey backing that the avatar covers.
    const pf::Rect avatarRing{9, 8, 36, 36};
    const double cx = avatarRing.x() + 18, cy = avatarRing.y() + 18;
    card->addSubview(timelineDisc(avatarRing, ring));
    card->addSubview(timelineDisc({cx - 16, cy - 16, 32, 32}, pf::Color::whiteColor()));
    const pf::Rect discFrame{cx - 14, cy - 14, 28, 28};
    card->addSubview(timelineDisc(discFrame, ring));
    auto avatar = QBWebViewWithImage::initWithFrame(discFrame, pf::textAt(user, "profile_image_url"),
                                                    pf::textAt(user, "profile_url"));
    avatar->setBackgroundColor(pf::Color::clear());
    avatar->layer().setCornerRadius(discFrame.width() / 2);
    // The image view is rounded and clipped as well, so the picture itself shows as a circle.
    if (avatar->imageView()) {
        avatar->imageView()->layer().setCornerRadius(discFrame.width() / 2);
        avatar->imageView()->layer().setMasksToBounds(true);
    }
    card->addSubview(avatar);
    // The cell keeps the avatar so QBWeiboCell::startVisibleAvatars can start its download.
    cell->setHeaderImageView(avatar);
    if (pf::booleanAt(user, "verified")) {
        auto badge = pf::ImageView::withImage(pf::Image::named(kTimelineVerified));
        // The 14-point badge ends at (45, 44), the ring's bottom-right corner.
        badge->setFrame({31, 30, 14, 14});
        card->addSubview(badge);
    }

    auto name = pf::Label::create({55, 12, 225, 20});
    name->setText(pf::textAt(user, "screen_name"));
    name->setTextColor(pf::Color::black());
    name->setFont(pf::Font::systemFont(18));
    name->setBackgroundColor(pf::Color::clear());
    card->addSubview(name);
    auto date = pf::Label::create({55, 36, 225, 13});
    date->setText(WeiboText::dateText(pf::textAt(status, "created_at")));
    date->setTextColor(pf::Color::lightGray());
    date->setFont(pf::Font::systemFont(13));
    date->setBackgroundColor(pf::Color::clear());
    card->addSubview(date);

    const pf::Font bodyFont = pf::Font::systemFont(WeiboText::kFontSize);
    auto body = WeiboText::parseText(pf::textAt(status, "text"), {7, 55, 274, WeiboCell::kLabelStartHeight}, bodyFont,
                                     labelDelegate);
    // Body, repost text, pictures and the comment button all carry the status's index as their
    // tag.
    body->setTag(index);
    card->addSubview(body);
    // The body's bottom after parseText sized it sets where everything below is placed.
    const double bodyB = timelineBottom(*body);
    double b = bodyB;

    const pf::Value& reposted = pf::member(status, "retweeted_status");
    // A non-zero weibocontentid marks a repost; its picture, if any, is shown instead of the
    // status's own.
    if (pf::integerAt(status, "weibocontentid") != 0) {
        auto repostBody = WeiboText::parseText(
            pf::textAt(reposted, "text"), {13, bodyB + 18, 262, WeiboCell::kLabelStartHeight}, bodyFont, labelDelegate);
        repostBody->setTag(index);
        card->addSubview(repostBody);
        const double repB = timelineBottom(*repostBody);
        double boxBottom = repB;
        const std::string thumbnail = pf::textAt(reposted, "thumbnail_pic");
        if (!thumbnail.empty()) {
            auto picture =
                QBWebViewWithImage::initWithFrame({repostBody->frame().x() + 6, repB + 5, 110, 79}, thumbnail,
                                                  "small" + std::to_string(pf::integerAt(reposted, "id")));
            picture->setBackgroundColor(pf::Color::clear());
            picture->setIsResetImageViewFrame(true);
            picture->setDelegate(pictureDelegate);
            picture->setTag(index);
            card->addSubview(picture);
            boxBottom = timelineBottom(*picture);
        }
        const double labelY = repostBody->frame().y();
        auto box =
            pf::View::create({body->frame().x() + 4, labelY - 8, body->frame().width() - 4, boxBottom - labelY + 20});
        box->setBackgroundColor(QBUtil::colorWithRed(230, 230, 230));
        box->layer().setCornerRadius(card->layer().cornerRadius());
        box->layer().setShadowColor(pf::Color::black());
        box->layer().setShadowOffset({0, 0});
        // A negative opacity lies outside the layer's range: drawn as none.
        box->layer().setShadowOpacity(0);
        // Inserted below the repost text so the text draws on top of the grey box.
        card->insertSubviewBelow(box, repostBody.get());
        auto arrow = pf::ImageView::withImage(pf::Image::named(kTimelineRetweeted));
        // The 8-point arrow sits directly above the box's top edge.
        arrow->setFrame({23, box->frame().y() - 8, 15, 8});
        card->insertSubviewAbove(arrow, box.get());
        b = timelineBottom(*box);
    } else if (const std::string thumbnail = pf::textAt(status, "thumbnail_pic"); !thumbnail.empty()) {
        auto picture = QBWebViewWithImage::initWithFrame({11, bodyB + 5, 117, 79}, thumbnail,
                                                         "small" + std::to_string(pf::integerAt(status, "id")));
        picture->setBackgroundColor(pf::Color::clear());
        picture->setIsResetImageViewFrame(true);
        picture->setDelegate(pictureDelegate);
        picture->setTag(index);
        card->addSubview(picture);
        b = timelineBottom(*picture);
    }

    // The button starts at b and ends 10 points inside the card's right edge (290 - 53 + 43 =
    // 280).
    auto commentButton = pf::Button::create(pf::ButtonType::Custom, {kCardWidth - 53, b, 43, 30});
    commentButton->setImage(pf::Image::named(kTimelineComment));
    commentButton->setTag(index);
    commentButton->setName("weiboCommentButton");
    std::weak_ptr<QBWeiBoViewController> weak = self;
    // The index is captured when the card is built; the controller is held weakly.
    commentButton->addTarget(
        std::weak_ptr<void>(self),
        [weak, index](pf::Control&) {
            if (auto me = weak.lock()) me->comment(index);
        },
        pf::ControlEvent::TouchUpInside);
    card->addSubview(commentButton);

    const double height = b + 30;
    card->setFrame({0, 0, kCardWidth, height});
    // The shadow view, with the card's frame, is added to the cell before the card, so it lies
    // beneath it.
    auto shadow = pf::View::create({0, 0, kCardWidth, height});
    shadow->layer().setCornerRadius(2);
    shadow->layer().setShadowOffset({0, 0});
    shadow->layer().setShadowOpacity(0.1);
    shadow->layer().setShadowColor(pf::Color::black());
    cell->addSubview(shadow);
    cell->addSubview(card);
    // The cell takes the card's height, b + 30, the same value cardHeight returns.
    cell->setFrame({0, 0, kCardWidth, height});
    return cell;
}

// MARK: Scrolling

void QBWeiBoViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    // Forwarded so the header can follow the pull.
    if (m_headerView) m_headerView->nivRefreshScrollViewDidScroll(scrollView);
}

void QBWeiBoViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) {
    if (m_headerView) m_headerView->nivRefreshScrollViewDidEndDragging(scrollView);
    // When the drag stops without deceleration the visible images start at once.
    if (!willDecelerate) {
        requestCellHeaderImage();
        requestCellInfoImage();
    }
    const double y = scrollView.contentOffset().y;
    // Crossing contentSize.height - frame.height means dragging past the end, e.g. content 1000
    // tall in a 500-point frame needs y > 500. y > 0 keeps content shorter than the frame, where
    // that limit is negative, from loading more at every drag.
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height()) getWeiboLists();
}

void QBWeiBoViewController::nivRefreshTableDidTriggerRefresh(int) {
    showLoadingView();
    m_reloading = true;
    // Resetting to page one makes requestDidFinished clear the list when the reply arrives.
    m_currentPage = 1;
    // The pull replaces the list, so it wins over a further page still out.
    if (m_isRequesting) {
        // Cancelling the pending request before clearing the flag lets getWeiboLists pass its
        // guard.
        m_serviceManager->cancel();
        m_isRequesting = false;
    }
    getWeiboLists();
}

// MARK: Taps

void QBWeiBoViewController::openStatus(int index) {
    // Out-of-range indexes are ignored.
    if (index < 0 || static_cast<size_t>(index) >= m_statusesArray.size()) return;
    const pf::Value& status = m_statusesArray[static_cast<size_t>(index)];
    // The detail screen is given a header cell filled from the same status.
    auto header = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "weiboCellIdentifier");
    header->loadCellIdentifier(WeiboCell::Content::fromStatus(status, true, false));
    auto detail = QBWeiBoMainViewController::forStatus(status, header);
    // The detail screen takes the timeline's background colour.
    detail->view()->setBackgroundColor(view()->backgroundColor());
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void QBWeiBoViewController::richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) {
    phone_weibo::presentWebLink(*this, url);
}

void QBWeiBoViewController::openPicture(QBWebViewWithImage& view, const std::string& url) {
    // The tapped picture view and its address go to the picture viewer.
    phone_weibo::openPictureViewer(view.sharedSelf<QBWebViewWithImage>(), url);
}

void QBWeiBoViewController::openCommentComposer(int64_t weiboID) { phone_weibo::pushCommentComposer(*this, weiboID); }

// MARK: Binding

void QBWeiBoViewController::showSinaWeiboLoginAlertView() {
    phone_weibo::askToLogIn(kBindPrompt, "马上绑定", "暂不绑定");
}

void QBWeiBoViewController::showAlert(const std::string& text) {
    QZAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void QBWeiBoViewController::sinaweiboLoginFailed() { showAlert(kBindFailed); }
void QBWeiBoViewController::sinaweiboReceivedUserNameFailed() { showAlert(kBindFailed); }

void QBWeiBoViewController::sinaweiboReceivedUserNameSuccess(const pf::Value& user) {
    // A binding counts only once its screen name is stored.
    WDUserManager::setUserSinaWeiboName(pf::textAt(user, "screen_name"));
    // The alert is shown only after the name is stored.
    showAlert(kBindSucceeded);
}

void QBWeiBoViewController::sinaweiboGetWeiboListSuccess(const pf::Value& statuses) {
    // The manager's list replaces the grid's content in one go, with no paging; a non-array reply
    // leaves the list empty.
    if (m_loadingView) m_loadingView->setHidden(true);
    clearStatuses();
    if (statuses.is_array())
        for (const auto& status : statuses) appendStatus(status);
    if (m_waterflowView) m_waterflowView->reloadData();
    // Images start after the same delay as after a list-server reply.
    startPicturesLater();
}

void QBWeiBoViewController::sinaweiboGetWeiboListFailed() {
    // Only the loading view is hidden; the current list stays.
    if (m_loadingView) m_loadingView->setHidden(true);
}
