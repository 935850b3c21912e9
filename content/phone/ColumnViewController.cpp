#include "content/phone/ColumnViewController.h"

#include "content/phone/ColumnTableViewCell.h"
#include "content/phone/IsCenterNotice.h"
#include "content/phone/QBNewsDetailViewController.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetric.h"
#include "shell/AppDelegate.h"
#include "shell/QBIPhoneTabbar.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/ReplyTexts.h"

#include <algorithm>

namespace {

constexpr const char* kColumnFirstCellIdentifier = "fristcell";

double columnWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
double columnHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }
bool columnFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }
double columnTabHeight() { return pf::isPad() ? 54 : QBIPhoneTabbar::barHeight(); }

} // namespace

struct ColumnViewController::Request final : QBServiceManagerDelegate {
    std::weak_ptr<ColumnViewController> owner;
    int pageno = 1;
    bool more = false; // a further page, else a first page or a refresh
    std::shared_ptr<QBServiceManager> manager;

    void requestDidFinished(const pf::Value& reply) override {
        if (auto screen = owner.lock()) screen->requestDidFinished(*this, reply);
    }
    void requestDidFailed() override {
        if (auto screen = owner.lock()) screen->requestDidFailed(*this);
    }
};

ColumnViewController::~ColumnViewController() {
    for (const auto& request : m_requests) {
        request->manager->setDelegate({});
        request->manager->cancel();
    }
}

std::shared_ptr<ColumnViewController> ColumnViewController::create() {
    return pf::ViewController::fromLayout<ColumnViewController>("");
}

QBVideo ColumnViewController::videoFromEntry(const pf::Value& entry) {
    QBVideo video;
    video.videoUrl = pf::textAt(entry, "videositeurl");
    video.videoImageUrl = pf::textAt(entry, "attachmentimgurl");
    video.videoID = static_cast<int>(pf::integerAt(entry, "contentsid"));
    video.videoTitle = pf::textAt(entry, "contentstitle");
    video.videoDate = pf::textAt(entry, "contentsdate");
    video.videoImageHeight = static_cast<int>(pf::integerAt(entry, "attachmentheight"));
    video.videoImageWidth = static_cast<int>(pf::integerAt(entry, "attachmentwidth"));
    return video;
}

void ColumnViewController::viewDidLoad() {
    const double w = columnWidth();
    const double h = columnHeight();
    auto root = view();
    root->setFrame({0, 0, w, h});
    root->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    requestData();

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string(kTitle), true, false);
    std::weak_ptr<ColumnViewController> weak = sharedSelf<ColumnViewController>();
    m_bar->setLeftButtonBlock([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
    });
    m_bar->setDelegate(std::static_pointer_cast<QBNavgationbarDelegate>(sharedSelf<ColumnViewController>()));
    const double hs = pf::isPad() ? (columnFromSeven() ? 768 : 748) : (columnFromSeven() ? h : h - 20);
    root->addSubview(QBIPhoneTabbar::initWithOriginY(hs - columnTabHeight(), 0));
    root->addSubview(m_bar);
    loadWaitingView();
    loadSubView();
}

void ColumnViewController::viewWillAppear(bool) {
    if (columnFromSeven()) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void ColumnViewController::loadWaitingView() {
    const double w = columnWidth();
    m_waitingView = QBLoadingView::loadMoreStrip({0, view()->frame().height() - 41 - columnTabHeight(), w, 41},
                                                 pf::isPad() ? 451 : w / 2 - 61);
    m_waitingView->setName("waitingView");
    view()->addSubview(m_waitingView);
}

void ColumnViewController::loadSubView() {
    const double w = columnWidth();
    const double h = columnHeight();
    const double tableHeight = pf::isPad() ? 748 - 54 - 40 : h - 20 - columnTabHeight() - 40;
    auto self = sharedSelf<ColumnViewController>();
    m_tabView = pf::TableView::create({0, m_bar->frame().height(), w, tableHeight}, pf::TableViewStyle::Plain);
    m_tabView->setName("columnTable");
    m_tabView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_tabView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_tabView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    setRefreshingList(m_tabView, 0);
    m_refreshHeader->refreshLastUpdatedDate();
    view()->addSubview(m_tabView);
    view()->bringSubviewToFront(m_waitingView.get());
}

// MARK: Requests

void ColumnViewController::requestData() {
    if (m_waitingView) showWaitingView();
    auto request = std::make_shared<Request>();
    request->owner = sharedSelf<ColumnViewController>();
    request->pageno = m_pageno;
    request->more = m_ismoreVideo;
    request->manager = QBServiceManager::create();
    request->manager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(request));
    m_requests.push_back(request);
    request->manager->sendUrlRequest(QBServer::contentURL("GetSpecialThemeVideoList"),
                                     {{"spid", pf::text(pf::member(m_dic, "spid"))},
                                      {"pagesize", kPageSize},
                                      {"pageno", request->pageno},
                                      {"width", kPictureWidth}});
}

std::shared_ptr<ColumnViewController::Request> ColumnViewController::take(const Request& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(), [&](const auto& r) { return r.get() == &request; });
    if (it == m_requests.end()) return nullptr;
    auto taken = *it;
    m_requests.erase(it);
    return taken;
}

void ColumnViewController::stepPageBack(const Request& request) {
    // Only while no refresh or later drag has moved the page on since.
    if (request.more && m_pageno == request.pageno) m_pageno -= 1;
}

void ColumnViewController::requestDidFinished(const Request& request, const pf::Value& reply) {
    const auto kept = take(request);
    pf::devLogReply({}, reply);
    hideWaitingView();
    refreshDone();
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        stepPageBack(request);
        toast(ReplyTexts::kNetworkError);
        return;
    }
    if (!m_themetitleLabel) m_themetitleLabel = pf::Label::create();
    m_themetitleLabel->setText(pf::textAt(reply, "themetitle"));
    const pf::Value& list = pf::member(reply, "themevideolist");
    if (pf::count(list) == 0) {
        if (request.more) showAlertView1();
        else toast(ReplyTexts::kNoData);
        return;
    }
    std::vector<QBVideo> videos;
    std::vector<ColumnInfo> infos;
    for (size_t i = 0; i < pf::count(list); ++i) {
        const pf::Value& entry = pf::element(list, i);
        videos.push_back(videoFromEntry(entry));
        infos.push_back(ColumnInfo::infoWithDict(entry));
    }
    if (request.more) {
        m_VideoArray.insert(m_VideoArray.end(), videos.begin(), videos.end());
        m_dataList.insert(m_dataList.end(), infos.begin(), infos.end());
        m_tabView->reloadData();
        return;
    }
    m_VideoArray = std::move(videos);
    m_dataList = std::move(infos);
    m_themecontent = pf::textAt(reply, "themecontent");
    if (m_themecontentLabel) {
        placeContentLabel();
    } else {
        m_pendingContent = true;
    }
    m_tabView->reloadData();
}

void ColumnViewController::placeContentLabel() {
    m_themecontentLabel->setAttributedText({m_themecontent, 10, std::nullopt, std::nullopt});
    const pf::Rect t = m_themetitleLabel->frame();
    const double h = pf::TextMetric::size(m_themecontent, pf::Font::systemFont(15), {t.width(), 1e9}).height;
    m_themecontentLabel->setFrame({t.x() + 2, 2 * t.height() + 14, pf::isPad() ? 970 : columnWidth() - 54, h});
    m_themecontentLabel->sizeToFit();
}

void ColumnViewController::requestDidFailed(const Request& request) {
    const auto kept = take(request);
    stepPageBack(request);
    hideWaitingView();
    refreshDone();
    toast(ReplyTexts::kNetworkError);
}

void ColumnViewController::showWaitingView() {
    m_waitingView->setHidden(false);
    view()->bringSubviewToFront(m_waitingView.get());
}

void ColumnViewController::hideWaitingView() {
    if (m_waitingView) m_waitingView->setHidden(true);
}

void ColumnViewController::refreshDone() { pullEnded(); }

void ColumnViewController::toast(const std::string& text) {
    auto root = view();
    const double y = pf::isPad() ? 354 : (columnHeight() - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}

void ColumnViewController::showAlertView1() {
    const double y = pf::isPad() ? 725 - 54 : columnHeight() - 43 - columnTabHeight();
    auto alert = CustomAlertView::initWithFrame({0, y, columnWidth(), 40}, 1, kNoMoreText);
    view()->addSubview(alert);
    alert->show();
}

void ColumnViewController::Hide() { postIsCenter(true); }
void ColumnViewController::UnHide() { postIsCenter(false); }

// MARK: Rows

int ColumnViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_dataList.size()) + 1;
}

std::shared_ptr<pf::TableViewCell>
ColumnViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    if (indexPath.row == 0) {
        if (!m_firstCell) {
            const double sx = AppDelegate::shared() ? AppDelegate::shared()->autoSizeScaleX() : 1;
            const double sy = AppDelegate::shared() ? AppDelegate::shared()->autoSizeScaleY() : 1;
            m_firstCell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, kColumnFirstCellIdentifier);
            const std::string title = m_themetitleLabel ? m_themetitleLabel->text() : std::string();
            m_themetitleLabel =
                pf::Label::create({25 * sx, 17 * sy, (pf::isPad() ? 974 : columnWidth() - 50) * sx, 17 * sy});
            m_themetitleLabel->setName("themetitleLabel");
            m_themetitleLabel->setText(title);
            m_themetitleLabel->setTextColor(QBUtil::colorWithRed(45, 45, 45));
            m_themetitleLabel->setFont(pf::Font::systemFont(17));
            m_themecontentLabel = pf::Label::create();
            m_themecontentLabel->setName("themecontentLabel");
            m_themecontentLabel->setFont(pf::Font::systemFont(14));
            m_themecontentLabel->setTextColor(QBUtil::colorWithRed(79, 79, 79));
            m_themecontentLabel->setNumberOfLines(0);
            m_firstCell->addSubview(m_themetitleLabel);
            m_firstCell->addSubview(m_themecontentLabel);
            if (m_pendingContent) {
                m_pendingContent = false;
                placeContentLabel();
            }
        }
        return m_firstCell;
    }
    auto cell = std::dynamic_pointer_cast<ColumnTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(ColumnTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = ColumnTableViewCell::create();
        cell->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    }
    auto& card = *cell->BackgroundView();
    card.layer().setCornerRadius(3);
    card.layer().setShadowColor(pf::Color::black());
    card.layer().setShadowOpacity(0.1);
    card.layer().setShadowOffset({0, 0});
    card.setClipsToBounds(false);
    card.setBackgroundColor(pf::Color::whiteColor());
    const auto row = static_cast<size_t>(indexPath.row - 1);
    if (row < m_dataList.size()) cell->setInfo(m_dataList[row]);
    return cell;
}

double ColumnViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    if (indexPath.row == 0) {
        const double width = m_themetitleLabel ? m_themetitleLabel->frame().width() : columnWidth() - 50;
        const std::string content = m_themecontentLabel ? m_themecontentLabel->text() : std::string();
        const std::string title = m_themetitleLabel ? m_themetitleLabel->text() : std::string();
        const double c = pf::TextMetric::size(content, pf::Font::systemFont(14), {width, 1e9}).height;
        const double t = pf::TextMetric::size(title, pf::Font::systemFont(17), {width, 1e9}).height;
        return c + (t + 15 + 14) + 13;
    }
    const auto row = static_cast<size_t>(indexPath.row - 1);
    if (row >= m_VideoArray.size()) return 70;
    const QBVideo& v = m_VideoArray[row];
    const long long scaled = v.videoImageWidth == 0 ? 0 : 274LL * v.videoImageHeight / v.videoImageWidth;
    return static_cast<double>(scaled) + 70;
}

void ColumnViewController::tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    if (indexPath.row == 0) return;
    const auto row = static_cast<size_t>(indexPath.row - 1);
    if (row >= m_VideoArray.size()) return;
    auto detail = QBNewsDetailViewController::initWithNibName(
        QBNewsDetailViewController::kLayoutName, QBContentItem(std::make_shared<QBVideo>(m_VideoArray[row])));
    Hide();
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

// MARK: Refresh and further pages

void ColumnViewController::loadFurtherPage() {
    m_pageno += 1;
    m_ismoreVideo = true;
    requestData();
}

void ColumnViewController::reloadFirstPage() {
    m_ismoreVideo = false;
    m_pageno = 1;
    requestData();
}
