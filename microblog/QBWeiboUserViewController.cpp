#include "microblog/QBWeiboUserViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "data/QBUtil.h"
#include "microblog/PhoneWeiboActions.h"
#include "microblog/QBWeiBoMainViewController.h"
#include "microblog/WeiboCell.h"
#include "microblog/WeiboManagerRelease.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBWebViewWithImage.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

double weiboUserWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
double weiboUserScreenHeight() { return pf::Environment::current().device().screenHeight; }
double weiboUserBottom(const pf::View& v) { return v.frame().y() + v.frame().height(); }

std::shared_ptr<pf::Label> weiboUserLabel(const pf::Rect& frame, double size, const pf::Color& colour) {
    auto label = pf::Label::create(frame);
    label->setFont(pf::Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(pf::Color::clear());
    label->setTextAlignment(pf::TextAlignment::Center);
    return label;
}

} // namespace

QBWeiboUserViewController::~QBWeiboUserViewController() {
    if (m_avatarView) m_avatarView->setDelegate({});
    releaseWeiboManagerDelegate(weak_from_this());
}

std::shared_ptr<QBWeiboUserViewController> QBWeiboUserViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBWeiboUserViewController>(nibName);
}

void QBWeiboUserViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    loadLayoutViews();
    loadData();
    loadSubviews();
    setHeaderViewInfo();
    getWeiboList();
}

void QBWeiboUserViewController::viewWillAppear(bool animated) {
    pf::ViewController::viewWillAppear(animated);
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBWeiboUserViewController>()));
}

// The header blocks the page's layout file holds.
double QBWeiboUserViewController::headerWidth() const { return weiboUserWidth(); }

void QBWeiboUserViewController::loadLayoutViews() {
    const double w = headerWidth();
    m_topView = pf::View::create({0, 0, w, 160});
    m_topView->setName("topView");
    m_topView->setBackgroundColor(QBUtil::colorWithRed(60, 60, 60));
    m_topView->setClipsToBounds(true);
    m_topImageView = pf::BlurImageView::create({0, 0, w, 160});
    m_topImageView->setContentMode(pf::ContentMode::ScaleFill); // the square avatar, not stretched
    m_topImageView->setAlpha(0);
    m_topView->addSubview(m_topImageView);
    m_headerImageBgView = pf::View::create({(w - 70) / 2, 14, 70, 70});
    m_headerImageBgView->setBackgroundColor(pf::Color::white(1, 0.6));
    m_topView->addSubview(m_headerImageBgView);
    m_verifiedImageView = pf::ImageView::withImage(pf::Image::named(WeiboCell::kVerifiedPicture));
    m_verifiedImageView->setFrame({(w - 70) / 2 + 54, 68, 14, 14});
    m_topView->addSubview(m_verifiedImageView);
    m_nameLabel = weiboUserLabel({0, 92, w, 24}, 18, pf::Color::whiteColor());
    m_topView->addSubview(m_nameLabel);
    m_attentionFansLabel = weiboUserLabel({0, 122, w, 20}, 14, pf::Color::whiteColor());
    m_topView->addSubview(m_attentionFansLabel);

    m_bottomView = pf::View::create({0, 0, w, 44});
    m_bottomView->setName("bottomView");
    m_weiboCountLabel = weiboUserLabel({12, 12, 200, 20}, 15, QBUtil::colorWithRed(51, 51, 51));
    m_weiboCountLabel->setTextAlignment(pf::TextAlignment::Left);
    m_bottomView->addSubview(m_weiboCountLabel);
    m_friendButton = pf::Button::create(pf::ButtonType::Custom, {w - 82, 8, 70, 28});
    m_friendButton->setName("friendButton");
    auto self = sharedSelf<QBWeiboUserViewController>();
    m_friendButton->addTarget(self, &QBWeiboUserViewController::friendButtonClick, pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_friendButton);
    m_activityIndicatorView = pf::ActivityIndicatorView::create(pf::ActivityIndicatorStyle::Gray);
    m_activityIndicatorView->setFrame({w - 57, 12, 20, 20});
    m_bottomView->addSubview(m_activityIndicatorView);
}

void QBWeiboUserViewController::loadData() {
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    manager->setDelegate(std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBWeiboUserViewController>()));
    m_isRefreshing = true;
    m_currentPage = 1;
    m_requestSize = 20;
    clearRows();
    m_friendId = std::to_string(pf::integerAt(m_userDictionary, "id"));
    manager->getIsFriendWithWeiboID(m_friendId);
}

void QBWeiboUserViewController::loadSubviews() {
    const bool pad = pf::isPad();
    const double w = weiboUserWidth();
    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string(kTitle), true, false);
    std::weak_ptr<QBWeiboUserViewController> weak = sharedSelf<QBWeiboUserViewController>();
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
    });
    view()->addSubview(m_bar);

    const double barHeight = m_bar->frame().height();
    const double h = pad ? 708 : weiboUserScreenHeight() - 20 - 40;
    addTable(*view(), {0, barHeight, w, h}, "weiboUserTable");

    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText);
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);
}

void QBWeiboUserViewController::setHeaderViewInfo() {
    const double w = m_table->frame().width();
    auto header = pf::View::create({0, 0, w, 0});
    const double holder = m_headerImageBgView->frame().width();
    m_headerImageBgView->layer().setCornerRadius(holder / 2);
    m_avatarView =
        QBWebViewWithImage::initWithFrame({2, 2, holder - 4, holder - 4}, pf::textAt(m_userDictionary, "avatar_large"),
                                          pf::textAt(m_userDictionary, "profile_url"));
    m_headerImageBgView->insertSubview(m_avatarView, 0);
    m_avatarView->layer().setCornerRadius((holder - 4) / 2);
    m_avatarView->layer().setMasksToBounds(true);
    m_avatarView->setDelegate(
        std::static_pointer_cast<QBWebViewWithImageDelegate>(sharedSelf<QBWeiboUserViewController>()));
    m_avatarView->startRequestImage();

    m_verifiedImageView->setHidden(!pf::booleanAt(m_userDictionary, "verified"));
    m_nameLabel->setText(pf::textAt(m_userDictionary, "screen_name"));
    char counts[96];
    std::snprintf(counts, sizeof counts, "关注%d    粉丝%d",
                  static_cast<int>(pf::integerAt(m_userDictionary, "friends_count")),
                  static_cast<int>(pf::integerAt(m_userDictionary, "followers_count")));
    m_attentionFansLabel->setText(counts);

    header->addSubview(m_topView);
    double bottom = m_topView->frame().height();
    if (const std::string description = pf::textAt(m_userDictionary, "description"); !description.empty()) {
        auto label = pf::Label::create({10, m_topView->frame().height() + 10, w - 20, 0});
        label->setNumberOfLines(255);
        label->setLineBreakMode(pf::LineBreakMode::WordWrap);
        label->setFont(pf::Font::systemFont(15));
        label->setText(description);
        const double textHeight = label->sizeThatFits({w - 20, 1e6}).height;
        label->setFrame({10, m_topView->frame().height() + 10, w - 20, textHeight});
        label->setBackgroundColor(pf::Color::clear());
        label->setTextColor(pf::Color::rgb(51, 51, 51));
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setAlpha(0.5);
        header->addSubview(label);
        m_descriptionLabel = label;
        bottom = weiboUserBottom(*label);
    }
    const pf::Rect b = m_bottomView->frame();
    m_bottomView->setFrame({b.x(), bottom, b.width(), b.height()});
    m_activityIndicatorView->setHidden(false);
    m_activityIndicatorView->startAnimating();
    m_friendButton->setHidden(true);
    m_weiboCountLabel->setText("全部微博" + std::to_string(pf::integerAt(m_userDictionary, "statuses_count")));
    header->addSubview(m_bottomView);
    header->setFrame({0, 0, w, weiboUserBottom(*m_bottomView)});
    m_table->setTableHeaderView(header);
}

void QBWeiboUserViewController::qbWebViewWithImageLoadFinished(QBWebViewWithImage& view) {
    if (&view != m_avatarView.get() || !view.imageView()) return;
    std::weak_ptr<QBWeiboUserViewController> weak = sharedSelf<QBWeiboUserViewController>();
    m_topImageView->setImageToBlur(view.imageView()->image(), kBlurRadius, [weak] {
        auto me = weak.lock();
        if (!me) return;
        auto top = me->m_topImageView;
        pf::View::animate(kFadeDuration, [top] { top->setAlpha(1.0); });
    });
}

// MARK: Follow state

void QBWeiboUserViewController::changeFriendStatus() {
    m_friendButton->setHidden(false);
    m_activityIndicatorView->setHidden(true);
    m_activityIndicatorView->stopAnimating();
    m_friendButton->setImage(pf::Image::named(m_isFriend ? kDeletePicture : kAddPicture));
}

void QBWeiboUserViewController::friendButtonClick() {
    m_friendButton->setHidden(true);
    m_activityIndicatorView->setHidden(false);
    m_activityIndicatorView->startAnimating();
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    if (m_isFriend) manager->deleteFriend(m_friendId);
    else manager->creatFriend(m_friendId);
}

void QBWeiboUserViewController::sinaweiboIsFriend(bool followedBy) {
    m_isFriend = followedBy;
    changeFriendStatus();
}
void QBWeiboUserViewController::sinaweiboIsFriendRequestFailed() { changeFriendStatus(); }
void QBWeiboUserViewController::sinaweiboCreatFriendSuccess() {
    m_isFriend = true;
    changeFriendStatus();
}
void QBWeiboUserViewController::sinaweiboDeleteFriendSuccess() {
    m_isFriend = false;
    changeFriendStatus();
}
void QBWeiboUserViewController::sinaweiboCreatFriendFailed() {
    changeFriendStatus();
    toast(kFollowFailed);
}
void QBWeiboUserViewController::sinaweiboDeleteFriendFailed() {
    changeFriendStatus();
    toast(kUnfollowFailed);
}

void QBWeiboUserViewController::toast(const std::string& text) {
    const double y = pf::isPad() ? 354 : (weiboUserScreenHeight() - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, view()->frame().width(), 60}, text);
    view()->addSubview(alert);
    alert->show();
}

// The manager refuses every request of this page without a valid login and says so here:
// end the waits that would otherwise never end.
void QBWeiboUserViewController::sinaweiboLoginFailed() {
    m_isRequesting = false;
    refreshDown();
    hideLoadingview();
    if (m_friendButton->isHidden()) changeFriendStatus();
}

// MARK: Statuses

void QBWeiboUserViewController::showLoadingview() {
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
}
void QBWeiboUserViewController::hideLoadingview() { m_loadingView->setHidden(true); }

void QBWeiboUserViewController::refreshDown() { pullEnded(); }

void QBWeiboUserViewController::getWeiboList() {
    if (m_isRequesting) return;
    m_isRequesting = true;
    showLoadingview();
    QBSinaWeiboManager::shareSinaWeiboManager()->getUserWeiboListsWithUserID(m_friendId, m_requestSize, m_currentPage);
}

void QBWeiboUserViewController::sinaweiboGetWeiboListSuccess(const pf::Value& statuses) {
    m_isRequesting = false;
    refreshDown();
    hideLoadingview();
    if (!statuses.is_array() || statuses.empty()) return;
    if (m_currentPage == 1) clearRows();
    ++m_currentPage;
    const int64_t owner = pf::integerAt(m_userDictionary, "id");
    for (const auto& status : statuses)
        if (pf::integerAt(pf::member(status, "user"), "id") == owner) appendRow(status);
    m_table->reloadData();
    std::weak_ptr<QBWeiboUserViewController> weak = sharedSelf<QBWeiboUserViewController>();
    pf::Environment::current().runLoop().after(kPictureDelay, [weak] {
        auto me = weak.lock();
        if (!me) return;
        me->requestCellHeaderImage();
        me->requestCellInfoImage();
    });
}

void QBWeiboUserViewController::sinaweiboGetWeiboListFailed() {
    pf::devLog("sinaweiboGetWeiboListFailed");
    m_isRequesting = false;
    refreshDown();
    hideLoadingview();
}

WeiboCell::Content QBWeiboUserViewController::cellContent(int index, bool showLineView) const {
    const pf::Value& status = m_dataArray[static_cast<size_t>(index)];
    WeiboCell::Content content = WeiboCell::Content::fromStatus(status, false, showLineView);
    // The counts shown are the reposted status's, none without one.
    const pf::Value& reposted = pf::member(status, "retweeted_status");
    content.rePostCount = pf::integerAt(reposted, "reposts_count");
    content.commentCount = pf::integerAt(reposted, "comments_count");
    return content;
}

void QBWeiboUserViewController::reloadCellDataWithCell(WeiboCell& cell, int index, bool showLineView) {
    cell.load(cellLayout(), cellContent(index, showLineView));
}

// MARK: Table

void QBWeiboUserViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    PullRefreshTable::scrollViewDidEndDragging(scrollView, false);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height()) getWeiboList();
}

void QBWeiboUserViewController::scrollViewWillBeginDecelerating(pf::ScrollView&) {
    requestCellHeaderImage();
    requestCellInfoImage();
}

void QBWeiboUserViewController::scrollViewDidEndDecelerating(pf::ScrollView&) {
    requestCellHeaderImage();
    requestCellInfoImage();
}

void QBWeiboUserViewController::nivRefreshTableDidTriggerRefresh(int) {
    m_currentPage = 1;
    m_isRefreshing = true;
    // The pull replaces the list; a further page still out would otherwise block it.
    m_isRequesting = false;
    getWeiboList();
}

// MARK: Taps

void QBWeiboUserViewController::enterWeiboMainViewWithDictionary(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_dataArray.size()) return;
    auto header = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, kCellIdentifier);
    reloadCellDataWithCell(*header, row, false);
    auto detail = QBWeiBoMainViewController::forStatus(m_dataArray[static_cast<size_t>(row)], header);
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void QBWeiboUserViewController::followLink(const std::string& url) { phone_weibo::presentWebLink(*this, url); }

void QBWeiboUserViewController::openPicture(const std::shared_ptr<QBWebViewWithImage>& picture,
                                            const std::string& url) {
    phone_weibo::openPictureViewer(picture, url);
}

void QBWeiboUserViewController::weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string& identifier) {
    const int row = getIndex(identifier);
    if (row < 0 || static_cast<size_t>(row) >= m_dataArray.size()) return;
    if (!QBSinaWeiboManager::shareSinaWeiboManager()->isLogin()) {
        showSinaWeiboLoginAlertView();
        return;
    }
    openCommentComposer(pf::integerAt(m_dataArray[static_cast<size_t>(row)], "id"));
}

void QBWeiboUserViewController::openCommentComposer(int64_t weiboID) {
    phone_weibo::pushCommentComposer(*this, weiboID);
}

void QBWeiboUserViewController::showSinaWeiboLoginAlertView() {
    phone_weibo::askToLogIn(kBindPrompt, "马上绑定", "暂不绑定");
}
