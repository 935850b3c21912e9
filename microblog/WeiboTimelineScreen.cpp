#include "microblog/WeiboTimelineScreen.h"

#include "account/QBSinaWeiboManager.h"
#include "microblog/QBWeiboCell.h"
#include "microblog/WeiboManagerRelease.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/WaterflowView.h"

#include <nlohmann/json.hpp>

WeiboTimelineScreen::~WeiboTimelineScreen() {
    if (m_headerView) m_headerView->setDelegate({});
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
    releaseWeiboManagerDelegate(weak_from_this());
}

void WeiboTimelineScreen::makeServiceManager() {
    m_serviceManager = QBServiceManager::create();
    m_serviceManager->setDelegate(
        std::static_pointer_cast<QBServiceManagerDelegate>(sharedSelf<WeiboTimelineScreen>()));
}

void WeiboTimelineScreen::showLoadingView() {
    if (!m_loadingView) return;
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
}

void WeiboTimelineScreen::hideLoadingView() {
    if (m_loadingView) m_loadingView->setHidden(true);
    m_reloading = false;
    if (auto* area = pullArea(); m_headerView && area)
        m_headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*area);
}

// MARK: Cards

void WeiboTimelineScreen::clearStatuses() {
    m_statusesArray.clear();
    m_cellsArray.clear();
    m_cardHeights.clear();
}

// A card's views are built when the grid first shows it; the grid needs only the heights of
// the others, measured once here.
void WeiboTimelineScreen::appendStatus(const pf::Value& status) {
    m_statusesArray.push_back(status);
    m_cardHeights.push_back(cardHeight(status));
    m_cellsArray.push_back(nullptr);
}

const pf::Value* WeiboTimelineScreen::statusAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_statusesArray.size()) return nullptr;
    return &m_statusesArray[static_cast<size_t>(index)];
}

const std::vector<std::shared_ptr<QBWeiboCell>>& WeiboTimelineScreen::cellsArray() {
    for (size_t i = 0; i < m_cellsArray.size(); ++i) cardAt(i);
    return m_cellsArray;
}

std::shared_ptr<QBWeiboCell> WeiboTimelineScreen::cardAt(size_t index) {
    auto& card = m_cellsArray[index];
    if (!card) card = creatCellAtIndex(static_cast<int>(index));
    return card;
}

// MARK: Grid

int WeiboTimelineScreen::flowViewNumberOfCells(WaterflowView&) { return static_cast<int>(m_cellsArray.size()); }

std::shared_ptr<WaterflowCell> WeiboTimelineScreen::flowViewCellAtIndexPath(WaterflowView& flowView,
                                                                            const pf::IndexPath& indexPath) {
    const pf::Value* status = statusAt(indexPath.row);
    if (!status || static_cast<size_t>(indexPath.row) >= m_cellsArray.size())
        return QBWeiboCell::initWithReuseIdentifier("");
    if (auto recycled = flowView.dequeueReusableCellWithReuseIdentifier(std::to_string(pf::integerAt(*status, "id"))))
        return recycled;
    return cardAt(static_cast<size_t>(indexPath.row));
}

double WeiboTimelineScreen::flowViewHeightForCellAtIndexPath(WaterflowView&, const pf::IndexPath& indexPath) {
    const int row = indexPath.row;
    if (row < 0 || static_cast<size_t>(row) >= m_cardHeights.size()) return 0;
    return m_cardHeights[static_cast<size_t>(row)];
}

void WeiboTimelineScreen::flowViewDidSelectCellAtIndexPath(WaterflowView&, const pf::IndexPath& indexPath) {
    openStatus(indexPath.row);
}

void WeiboTimelineScreen::scrollViewDidEndDecelerating(pf::ScrollView&) {
    requestCellHeaderImage();
    requestCellInfoImage();
}

// MARK: Pictures

// The grid places its cards when it lays out: a reload only asks for that, so the cards it
// is about to show are placed first, or none of them would load its pictures.
void WeiboTimelineScreen::requestCellHeaderImage() {
    if (!m_waterflowView) return;
    m_waterflowView->layoutIfNeeded();
    QBWeiboCell::startVisibleAvatars(*m_waterflowView);
}

void WeiboTimelineScreen::requestCellInfoImage() {
    if (!m_waterflowView) return;
    m_waterflowView->layoutIfNeeded();
    QBWeiboCell::startVisiblePictures(*m_waterflowView, kCardTag);
}

// MARK: Taps

void WeiboTimelineScreen::richTextLabelDidTapOutsideLinks(pf::RichTextLabel& label) { openStatus(label.tag()); }

void WeiboTimelineScreen::qbWebViewWithImageClicked(QBWebViewWithImage& view) {
    const pf::Value* status = statusAt(view.tag());
    if (!status) return;
    std::string large = pf::textAt(*status, "original_pic");
    if (large.empty()) large = pf::textAt(pf::member(*status, "retweeted_status"), "original_pic");
    openPicture(view, large);
}

void WeiboTimelineScreen::comment(int index) {
    const pf::Value* status = statusAt(index);
    if (!status) return;
    if (!QBSinaWeiboManager::shareSinaWeiboManager()->isLogin()) {
        showSinaWeiboLoginAlertView();
        return;
    }
    openCommentComposer(pf::integerAt(*status, "id"));
}
