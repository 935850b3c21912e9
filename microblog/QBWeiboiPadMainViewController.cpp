#include "microblog/QBWeiboiPadMainViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "microblog/QBWeiboCell.h"
#include "microblog/QBWeiboInfoiPadViewController.h"
#include "microblog/QBWeiboiPadFriendListViewController.h"
#include "microblog/QBiPadCommentViewController.h"
#include "microblog/QBiPadRepostViewController.h"
#include "microblog/TabletWeiboActions.h"
#include "microblog/WeiboCell.h"
#include "microblog/WeiboText.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/WaterflowView.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace {

double padPageBottom(const pf::View& v) { return v.frame().y() + v.frame().height(); }

std::shared_ptr<pf::View> padPageDisc(const pf::Point& centre, double diameter, const pf::Color& colour) {
    auto disc = pf::View::create({centre.x - diameter / 2, centre.y - diameter / 2, diameter, diameter});
    disc->setBackgroundColor(colour);
    disc->layer().setCornerRadius(diameter / 2);
    return disc;
}

std::shared_ptr<pf::View> padPageLine(const pf::Rect& frame, const pf::Color& colour) {
    auto line = pf::View::create(frame);
    line->setBackgroundColor(colour);
    return line;
}

// The status id a notification carries, as a number or a numeric text.
int64_t padPageStatusID(const pf::Value& v) {
    if (v.is_string()) {
        try {
            return std::stoll(v.get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return pf::integer(v);
}

} // namespace

QBWeiboiPadMainViewController::~QBWeiboiPadMainViewController() {
    if (m_waterflowView) {
        m_waterflowView->setDelegate({});
        m_waterflowView->setDataSource({});
    }
    if (m_myScrollView) m_myScrollView->setDelegate({});
    if (!pf::Environment::exists()) return;
    pf::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QBWeiboiPadMainViewController> QBWeiboiPadMainViewController::initWithNibName() {
    auto page = pf::ViewController::fromLayout<QBWeiboiPadMainViewController>("");
    page->takeManagerDelegate();
    page->makeServiceManager();
    page->observe();
    return page;
}

void QBWeiboiPadMainViewController::observe() {
    auto& center = pf::NotificationCenter::defaultCenter();
    const auto observer = std::static_pointer_cast<const void>(sharedSelf<QBWeiboiPadMainViewController>());
    std::weak_ptr<QBWeiboiPadMainViewController> weak = sharedSelf<QBWeiboiPadMainViewController>();
    center.addObserver(observer, kCommentNotification, [weak](const pf::Notification& n) {
        if (auto me = weak.lock()) me->weiboInfoiPadViewControllerCommentButtonClick(n);
    });
    center.addObserver(observer, kRepostNotification, [weak](const pf::Notification& n) {
        if (auto me = weak.lock()) me->weiboInfoiPadViewControllerRepostButtonClick(n);
    });
    center.addObserver(observer, kCloseNotification, [weak](const pf::Notification&) {
        if (auto me = weak.lock()) me->weiboInfoiPadViewControllerCloseButtonClick();
    });
}

void QBWeiboiPadMainViewController::takeManagerDelegate() {
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBWeiboiPadMainViewController>()));
}

// MARK: Views

void QBWeiboiPadMainViewController::loadView() { setView(pf::View::create({0, 0, 1024, 768})); }

void QBWeiboiPadMainViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    loadIpadSubviews();
    std::weak_ptr<QBWeiboiPadMainViewController> weak = sharedSelf<QBWeiboiPadMainViewController>();
    pf::Environment::current().runLoop().after(kFirstRequestDelay, [weak] {
        if (auto me = weak.lock()) me->getWeiboLists();
    });
}

void QBWeiboiPadMainViewController::loadIpadSubviews() {
    auto self = sharedSelf<QBWeiboiPadMainViewController>();
    std::weak_ptr<QBWeiboiPadMainViewController> weak = self;

    m_bar = QBNavgationbar::initWithTabBarControllerSelectedIndex(2, true);
    m_bar->setDelegate(std::static_pointer_cast<QBNavgationbarDelegate>(self));
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->backButtonClick();
    });
    view()->addSubview(m_bar);

    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText, {0, 0, 1024, 768});
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);

    const double top = padPageBottom(*m_bar) + 13;
    m_myScrollView = pf::ScrollView::create({0, top, 1024, 768 - top});
    m_myScrollView->setName("weiboPadScroll");
    m_myScrollView->setBackgroundColor(pf::Color::clear());
    m_myScrollView->setDelegate(
        std::static_pointer_cast<pf::ScrollViewDelegate>(std::static_pointer_cast<WaterflowViewDelegate>(self)));
    m_myScrollView->setTag(kScrollTag);
    const pf::Rect scroll = m_myScrollView->frame();
    m_myScrollView->setContentSize({scroll.width(), scroll.height() + 1});
    m_myScrollView->setShowsVerticalScrollIndicator(false);
    m_myScrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(m_myScrollView);

    m_friendListViewControlelr = QBWeiboiPadFriendListViewController::initWithNibName();
    m_friendListViewControlelr->setHudong(self);
    auto panel = m_friendListViewControlelr->view();
    panel->setBackgroundColor(pf::Color::clear());
    // The panel keeps its own size unless that would run past the bottom of the scroll area.
    const double panelHeight = std::min(panel->frame().height(), scroll.height() - 2 * 2);
    panel->setFrame({20, 2, panel->frame().width(), panelHeight});
    m_myScrollView->addSubview(panel);

    m_commentViewController = QBiPadCommentViewController::initWithNibName();
    m_commentViewController->view()->setBackgroundColor(pf::Color::clear());
    m_commentViewController->view()->setAlpha(0);
    view()->addSubview(m_commentViewController->view());
    m_repostViewController = QBiPadRepostViewController::initWithNibName();
    m_repostViewController->view()->setBackgroundColor(pf::Color::clear());
    m_repostViewController->view()->setAlpha(0);
    view()->addSubview(m_repostViewController->view());
    m_weiboInfoiPadViewController = QBWeiboInfoiPadViewController::initWithNibName();
    auto detail = m_weiboInfoiPadViewController->view();
    detail->setBackgroundColor(pf::Color::clear());
    detail->setAlpha(0);
    // The detail stands at the right-hand edge, as on every host.
    detail->setFrame(
        {1024 - detail->frame().width(), detail->frame().y(), detail->frame().width(), detail->frame().height()});
    view()->addSubview(detail);

    m_headerView = NIVRefreshTableHeaderView::initWithFrame({0, -scroll.height(), scroll.width(), scroll.height()});
    m_headerView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_headerView->setBackgroundColor(pf::Color::clear());
    m_myScrollView->addSubview(m_headerView);

    const pf::Rect p = panel->frame();
    const pf::Rect grid{p.x() + p.width(), p.y(), scroll.width() - 2 * p.x() - p.width(), p.height()};
    m_waterflowView = WaterflowView::initWithFrame(grid);
    m_waterflowView->setName("weiboPadGrid");
    m_waterflowView->setDelegate(std::static_pointer_cast<WaterflowViewDelegate>(self));
    m_waterflowView->setDataSource(std::static_pointer_cast<WaterflowViewDataSource>(self));
    m_waterflowView->setBackgroundColor(pf::Color::clear());
    m_waterflowView->setBounces(false);
    m_waterflowView->layer().setCornerRadius(2);
    m_myScrollView->addSubview(m_waterflowView);

    auto plate = pf::View::create(grid);
    plate->layer().setCornerRadius(2);
    plate->layer().setMasksToBounds(true);
    auto plateFill = pf::View::create(plate->bounds());
    plateFill->setBackgroundColor(QBUtil::colorWithRed(241, 241, 241));
    plateFill->layer().setCornerRadius(2);
    plate->addSubview(plateFill);
    m_myScrollView->insertSubviewBelow(plate, m_waterflowView.get());

    auto fade = pf::ImageView::create({grid.x(), grid.y() + grid.height() - 40, grid.width(), 40});
    fade->setImage(pf::Image::named(kBottomFadePicture));
    fade->layer().setCornerRadius(2);
    fade->layer().setMasksToBounds(true);
    fade->setUserInteractionEnabled(false);
    m_myScrollView->addSubview(fade);
    auto divider = padPageLine({grid.x() + grid.width() * 0.5 - 0.5, grid.y(), 1, grid.height()},
                               QBUtil::colorWithRed(177, 177, 177).withAlpha(0.3));
    divider->setUserInteractionEnabled(false);
    m_myScrollView->addSubview(divider);
    m_myScrollView->addSubview(
        padPageLine({grid.x(), grid.y(), 0.5, grid.height()}, QBUtil::colorWithRed(221, 221, 221)));
    m_myScrollView->addSubview(padPageLine({grid.x() + 0.5, grid.y(), 1, grid.height()}, pf::Color::whiteColor()));
}

// MARK: List

void QBWeiboiPadMainViewController::getWeiboLists() {
    if (const int page = m_paging.beginLoad()) send(page);
}

void QBWeiboiPadMainViewController::send(int page) {
    showLoadingView();
    m_serviceManager->sendUrlRequest(QBServer::weiboListURL(),
                                     {{"method", "getweiboinfo"}, {"pagesize", m_paging.pageSize()}, {"pageno", page}});
}

void QBWeiboiPadMainViewController::afterReplyApplied() {
    if (const int page = m_paging.takeHeldRefresh()) {
        m_reloading = true;
        send(page);
    }
}

void QBWeiboiPadMainViewController::requestDidFinished(const pf::Value& reply) {
    hideLoadingView();
    const pf::Value& statuses = pf::member(reply, "statuses");
    if (pf::textAt(reply, "result") != "1000") {
        pf::devLog("error code = " + pf::textAt(reply, "result"));
        m_paging.replyArrived(false);
    } else if (!statuses.is_array() || statuses.empty()) {
        pf::devLog("request data count error");
        m_paging.replyArrived(false);
    } else {
        if (m_paging.replyArrived(true) == 1) clearStatuses();
        for (const auto& status : statuses) appendStatus(status);
        if (m_waterflowView) m_waterflowView->reloadData();
        requestCellHeaderImage();
        requestCellInfoImage();
    }
    afterReplyApplied();
}

void QBWeiboiPadMainViewController::requestDidFailed() {
    hideLoadingView();
    m_paging.requestFailed();
    afterReplyApplied();
}

// MARK: Cards

double QBWeiboiPadMainViewController::cardWidth() const {
    return m_waterflowView ? m_waterflowView->frame().width() / 2 : 372;
}

double QBWeiboiPadMainViewController::cardTextWidth() const {
    return std::min(347.0, cardWidth() - 30 - kCardRightMargin);
}

double QBWeiboiPadMainViewController::cardHeight(const pf::Value& status) const {
    // creatCellAtIndex's sums, in its order, over the measured texts alone.
    const pf::Font font = pf::Font::systemFont(kTextFontSize);
    double b = 68 + WeiboText::textHeight(pf::textAt(status, "text"), cardTextWidth(), font);
    if (pf::integerAt(status, "weibocontentid") != 0) {
        const pf::Value& reposted = pf::member(status, "retweeted_status");
        const double repostY = b + 18;
        double inner = repostY + WeiboText::textHeight(pf::textAt(reposted, "text"), cardTextWidth() - 23, font);
        if (!pf::textAt(reposted, "thumbnail_pic").empty()) inner = inner + 10 + 79;
        const double boxY = repostY - 8;
        b = boxY + (inner + 12 - boxY);
    } else if (!pf::textAt(status, "thumbnail_pic").empty()) {
        b = b + 10 + 79;
    }
    return b + 10 + 30 + 5;
}

std::shared_ptr<pf::RichTextLabel> QBWeiboiPadMainViewController::parseText(const std::string& text,
                                                                            const pf::Rect& frame) {
    return WeiboText::parseText(
        text, frame, pf::Font::systemFont(kTextFontSize),
        std::static_pointer_cast<pf::RichTextLabelDelegate>(sharedSelf<QBWeiboiPadMainViewController>()));
}

std::shared_ptr<QBWeiboCell> QBWeiboiPadMainViewController::creatCellAtIndex(int index) {
    const pf::Value* found = statusAt(index);
    if (!found) return QBWeiboCell::initWithReuseIdentifier("");
    const pf::Value& status = *found;
    const pf::Value& user = pf::member(status, "user");
    const bool startNow = index < kStartedPictures;
    auto pictureDelegate =
        std::static_pointer_cast<QBWebViewWithImageDelegate>(sharedSelf<QBWeiboiPadMainViewController>());
    const double w = cardWidth();

    auto cell = QBWeiboCell::initWithReuseIdentifier(std::to_string(pf::integerAt(status, "idstr")));
    cell->setBackgroundColor(pf::Color::clear());
    auto card = pf::View::create({0, 0, w, 0});
    card->setBackgroundColor(QBUtil::colorWithRed(241, 241, 241));
    card->setTag(kCardTag);

    const pf::Color grey = QBUtil::colorWithRed(220, 220, 220);
    const pf::Point centre{35 + 18, 19 + 18};
    card->addSubview(padPageDisc(centre, 36, grey));
    card->addSubview(padPageDisc(centre, 32, pf::Color::whiteColor()));
    auto backing = padPageDisc(centre, 28, grey);
    card->addSubview(backing);
    auto avatar = QBWebViewWithImage::initWithFrame(backing->frame(), pf::textAt(user, "profile_image_url"),
                                                    pf::textAt(user, "profile_url"));
    avatar->setBackgroundColor(pf::Color::clear());
    avatar->layer().setCornerRadius(14);
    if (avatar->imageView()) {
        avatar->imageView()->layer().setCornerRadius(14);
        avatar->imageView()->layer().setMasksToBounds(true);
    }
    card->addSubview(avatar);
    cell->setHeaderImageView(avatar);
    if (startNow) avatar->startRequestImage();
    if (pf::booleanAt(user, "verified")) {
        auto badge = pf::ImageView::withImage(pf::Image::named(kVerifiedPicture));
        badge->setFrame({57, 41, 14, 14});
        card->addSubview(badge);
    }
    auto name = pf::Label::create({81, 28, 225, 20});
    name->setBackgroundColor(pf::Color::clear());
    name->setTextColor(pf::Color::black());
    name->setFont(pf::Font::systemFont(18));
    name->setText(pf::textAt(user, "screen_name"));
    card->addSubview(name);
    auto date = pf::Label::create({81, 49, std::min(295.0, w - 81 - kCardRightMargin), 13});
    date->setBackgroundColor(pf::Color::clear());
    date->setTextColor(pf::Color::black());
    date->setTextAlignment(pf::TextAlignment::Right);
    date->setFont(pf::Font::systemFont(11));
    date->setText(WeiboText::dateText(pf::textAt(status, "created_at")));
    card->addSubview(date);

    auto text = parseText(pf::textAt(status, "text"), {30, 68, cardTextWidth(), WeiboCell::kLabelStartHeight});
    text->setTag(index);
    card->addSubview(text);
    double b = padPageBottom(*text);

    const auto picture = [&](const pf::Rect& frame, const pf::Value& owner) {
        auto view = QBWebViewWithImage::initWithFrame(frame, pf::textAt(owner, "thumbnail_pic"),
                                                      "small" + std::to_string(pf::integerAt(owner, "id")));
        view->setBackgroundColor(pf::Color::clear());
        view->setIsResetImageViewFrame(true);
        view->setDelegate(pictureDelegate);
        view->setTag(index);
        card->addSubview(view);
        if (startNow) view->startRequestImage();
        return view;
    };
    if (pf::integerAt(status, "weibocontentid") != 0) {
        const pf::Value& reposted = pf::member(status, "retweeted_status");
        auto repostText =
            parseText(pf::textAt(reposted, "text"), {43, b + 18, cardTextWidth() - 23, WeiboCell::kLabelStartHeight});
        repostText->setTag(index);
        card->addSubview(repostText);
        double inner = padPageBottom(*repostText);
        if (!pf::textAt(reposted, "thumbnail_pic").empty())
            inner = padPageBottom(*picture({repostText->frame().x() + 6, inner + 10, 110, 79}, reposted));
        const double boxY = repostText->frame().y() - 8;
        auto box = pf::View::create({text->frame().x() + 4, boxY, text->frame().width() - 4, inner + 12 - boxY});
        box->setName("weiboPadRepostBox");
        box->setBackgroundColor(QBUtil::colorWithRed(230, 230, 230));
        box->layer().setCornerRadius(2);
        card->insertSubviewBelow(box, repostText.get());
        auto marker = pf::ImageView::withImage(pf::Image::named(kRetweetedPicture));
        marker->setFrame({48, boxY - 8, 15, 8});
        card->insertSubviewAbove(marker, box.get());
        b = padPageBottom(*box);
    } else if (!pf::textAt(status, "thumbnail_pic").empty()) {
        b = padPageBottom(*picture({35, b + 10, 117, 79}, status));
    }

    auto commentButton = pf::Button::create(pf::ButtonType::Custom, {w - 78, b + 10, 43, 30});
    commentButton->setName("weiboPadCommentButton");
    commentButton->setImage(pf::Image::named(kCommentPicture));
    commentButton->setTag(index);
    std::weak_ptr<QBWeiboiPadMainViewController> weak = sharedSelf<QBWeiboiPadMainViewController>();
    commentButton->addTarget(
        std::weak_ptr<void>(weak.lock()),
        [weak, index](pf::Control&) {
            if (auto me = weak.lock()) me->comment(index);
        },
        pf::ControlEvent::TouchUpInside);
    card->addSubview(commentButton);

    const double height = padPageBottom(*commentButton) + 5;
    card->setFrame({0, 0, w, height});
    cell->setFrame(card->frame());
    cell->addSubview(card);
    const auto shadowPath = pf::Bundle::pathForResource(kCardShadowPicture, "png");
    auto shadow = pf::ImageView::create({0, height - 14.5, w, 14.5});
    shadow->setName("weiboPadCardShadow");
    if (shadowPath) shadow->setImage(pf::Image::fromFile(*shadowPath));
    shadow->setUserInteractionEnabled(false);
    cell->addSubview(shadow);
    return cell;
}

// MARK: Scrolling

void QBWeiboiPadMainViewController::scrollViewDidScroll(pf::ScrollView&) {
    if (!m_myScrollView || !m_waterflowView) return;
    if (m_headerView) m_headerView->nivRefreshScrollViewDidScroll(*m_myScrollView);
    // The outer area moves only where the grid cannot.
    const double y = m_waterflowView->contentOffset().y;
    const bool gridInside = y > 0 && y < m_waterflowView->contentSize().height - m_waterflowView->frame().height();
    m_myScrollView->setScrollEnabled(!gridInside);
}

void QBWeiboiPadMainViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) {
    if (scrollView.tag() != kScrollTag) {
        if (!willDecelerate) {
            requestCellHeaderImage();
            requestCellInfoImage();
        }
        return;
    }
    if (m_headerView) m_headerView->nivRefreshScrollViewDidEndDragging(scrollView);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height()) getWeiboLists();
}

void QBWeiboiPadMainViewController::nivRefreshTableDidTriggerRefresh(int direction) {
    if (direction != 0) return;
    m_reloading = true;
    if (m_friendListViewControlelr) m_friendListViewControlelr->requestFriendsList();
    if (const int page = m_paging.beginRefresh()) send(page);
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    if (manager->isLogin()) manager->getSinaWeiboUserInfo();
}

// MARK: Taps

void QBWeiboiPadMainViewController::enterQBWeiboInfoiPadViewController(int index) {
    const pf::Value* status = statusAt(index);
    if (!status || !m_weiboInfoiPadViewController) return;
    auto detail = m_weiboInfoiPadViewController;
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(detail));
    detail->setDataDictionary(*status);
    detail->setHudong(sharedSelf<QBWeiboiPadMainViewController>());
    detail->resetData();
    tablet_weibo::showOnHost(sharedSelf<QBWeiboiPadMainViewController>(), detail->view());
}

void QBWeiboiPadMainViewController::richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) {
    tablet_weibo::presentWebLink(sharedSelf<QBWeiboiPadMainViewController>(), url);
}

void QBWeiboiPadMainViewController::openPicture(QBWebViewWithImage& view, const std::string& url) {
    tablet_weibo::openPictureViewer(sharedSelf<QBWeiboiPadMainViewController>(), view.sharedSelf<QBWebViewWithImage>(),
                                    url);
}

bool QBWeiboiPadMainViewController::passesLoginGate() {
    if (QBSinaWeiboManager::shareSinaWeiboManager()->isLogin()) return true;
    showSinaWeiboLoginAlertView();
    return false;
}

void QBWeiboiPadMainViewController::showSinaWeiboLoginAlertView() { tablet_weibo::askToLogIn(kLoginPrompt); }

void QBWeiboiPadMainViewController::openCommentComposer(int64_t weiboID) {
    tablet_weibo::showCommentComposer(sharedSelf<QBWeiboiPadMainViewController>(), m_commentViewController, weiboID);
}

void QBWeiboiPadMainViewController::weiboInfoiPadViewControllerCommentButtonClick(const pf::Notification& n) {
    if (!passesLoginGate()) return;
    openCommentComposer(padPageStatusID(n.object));
}

void QBWeiboiPadMainViewController::weiboInfoiPadViewControllerRepostButtonClick(const pf::Notification& n) {
    if (!passesLoginGate() || !m_repostViewController) return;
    auto composer = m_repostViewController;
    auto hostView = view();
    hostView->bringSubviewToFront(composer->view().get());
    composer->setWeiboID(padPageStatusID(pf::member(n.object, "weiboid")));
    composer->setNickName(pf::textAt(n.object, "nickname"));
    composer->reloadData();
    tablet_weibo::showOnHost(sharedSelf<QBWeiboiPadMainViewController>(), composer->view());
    composer->myTextView()->becomeFirstResponder();
}

void QBWeiboiPadMainViewController::weiboInfoiPadViewControllerCloseButtonClick() { takeManagerDelegate(); }

// MARK: Header bar

void QBWeiboiPadMainViewController::navgationbarSelectedAtIndex(int index) {
    if (auto tabs = tabBarController()) tabs->setSelectedIndex(index);
}

void QBWeiboiPadMainViewController::backButtonClick() {
    auto self = sharedSelf<QBWeiboiPadMainViewController>();
    if (auto nav = navigationController();
        nav && nav->viewControllers().size() > 1 && nav->topViewController() == self) {
        nav->popViewControllerAnimated(true);
        return;
    }
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

// MARK: Manager results

void QBWeiboiPadMainViewController::post(const char* name, const pf::Value& object) {
    pf::Notification note;
    note.name = name;
    note.object = object;
    pf::NotificationCenter::defaultCenter().post(note);
}

void QBWeiboiPadMainViewController::sinaweiboLoginSuccess() {
    post(QBSinaWeiboManager::kLoginSuccessNotification);
    QBSinaWeiboManager::shareSinaWeiboManager()->getSinaWeiboUserInfo();
}
void QBWeiboiPadMainViewController::sinaweiboLoginFailed() { post(QBSinaWeiboManager::kLoginFailedNotification); }
void QBWeiboiPadMainViewController::sinaweiboLoginCancel() { post(QBSinaWeiboManager::kLoginFailedNotification); }
void QBWeiboiPadMainViewController::sinaweiboLogOutSuccess() { post(QBSinaWeiboManager::kLoginFailedNotification); }
void QBWeiboiPadMainViewController::sinaweiboReceivedUserNameSuccess(const pf::Value& user) {
    post(QBSinaWeiboManager::kUserNameSuccessNotification, user);
}
void QBWeiboiPadMainViewController::sinaweiboCreatFriendFailed() {
    post(QBSinaWeiboManager::kCreatFriendFailedNotification);
}
void QBWeiboiPadMainViewController::sinaweiboCreatFriendSuccess() {
    post(QBSinaWeiboManager::kCreatFriendSuccessNotification);
}
void QBWeiboiPadMainViewController::sinaweiboDeleteFriendFailed() {
    post(QBSinaWeiboManager::kDeleteFriendFailedNotification);
}
void QBWeiboiPadMainViewController::sinaweiboDeleteFriendSuccess() {
    post(QBSinaWeiboManager::kDeleteFriendSuccessNotification);
}
void QBWeiboiPadMainViewController::sinaweiboGetFriendListFailed() {
    post(QBSinaWeiboManager::kFriendListFailedNotification);
}
void QBWeiboiPadMainViewController::sinaweiboGetFriendListSuccessed(const pf::Value& ids) {
    post(QBSinaWeiboManager::kFriendListSuccessNotification, ids);
}
