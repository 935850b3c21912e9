#include "media/QBIPadGridListController.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/WaterflowView.h"

#include <nlohmann/json.hpp>

namespace {

// The modes in which a point is one pixel.
bool gridListOnePixelMode() {
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    auto is = [&mode](double w, double h) { return mode.width == w && mode.height == h; };
    return is(320, 480) || is(480, 320) || is(1024, 768) || is(768, 1024);
}

} // namespace

QBIPadGridListController::~QBIPadGridListController() { cancelRequest(); }

std::string QBIPadGridListController::pictureAddress(const std::string& url, int width) {
    return url + "&width=" + std::to_string(gridListOnePixelMode() ? width : width * 2);
}

std::string QBIPadGridListController::dateText(const pf::Value& entry) {
    const std::string date = QBUtil::compareDate(QBServer::dateFromServerTime(pf::textAt(entry, "datetime")));
    return pf::utf16Length(date) > 10 ? pf::utf16Prefix(date, 10) : date;
}

void QBIPadGridListController::viewDidLoad() {
    auto self = sharedSelf<QBIPadGridListController>();
    auto root = view();
    m_dataArray.clear();
    m_currentPage = 1;
    m_requestSize = kRequestSize;
    m_isLoading = true;

    m_myFlowView = WaterflowView::initWithFrame(root->bounds());
    m_myFlowView->setName("myFlowView");
    // The embedding screen sizes the list's view after loading it.
    m_myFlowView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    m_myFlowView->setDelegate(std::static_pointer_cast<WaterflowViewDelegate>(self));
    m_myFlowView->setDataSource(std::static_pointer_cast<WaterflowViewDataSource>(self));
    m_myFlowView->setBackgroundColor(QBUtil::colorWithRed(245, 245, 245));
    m_myFlowView->setContentInset({kTopInset, 0, 0, 0});
    m_myFlowView->setContentOffset({0, -kTopInset});
    root->addSubview(m_myFlowView);

    const pf::Rect fb = m_myFlowView->bounds();
    m_headerView =
        NIVRefreshTableHeaderView::initWithFrame({0, -fb.height(), fb.width(), fb.height()}, nullptr, nullptr);
    m_headerView->setBackgroundColor(m_myFlowView->backgroundColor());
    m_headerView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    m_headerView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_myFlowView->addSubview(m_headerView);
    m_headerView->refreshLastUpdatedDate();
    m_headerView->setState(NIVRefreshTableHeaderView::kLoading);

    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText, root->bounds());
    m_loadingView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);

    makeDetailPanel();
    sendRequest();
}

// MARK: Requests

void QBIPadGridListController::sendRequest() {
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
    cancelRequest();
    const std::string url = QBServer::url(
        QBServer::contentURL(listPath()),
        {QBParam("method", listMethod()), QBParam("pagesize", m_requestSize), QBParam("pageno", m_currentPage)});
    m_request = pf::HttpRequest::requestWithURL(url);
    m_request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBIPadGridListController>()));
    m_request->startAsynchronous();
}

void QBIPadGridListController::cancelRequest() {
    if (!m_request) return;
    m_request->setDelegate({});
    m_request->cancel();
    m_request.reset();
}

void QBIPadGridListController::requestFinished(pf::HttpRequest& request) {
    if (&request != m_request.get()) return;
    auto keep = sharedSelf<QBIPadGridListController>();
    const std::string body = request.responseString();
    m_request.reset();
    endRefresh();
    const pf::Value reply = pf::parseJSON(body).value_or(pf::Value());
    if (!QBServer::isSuccess(reply)) {
        pf::devLog("error code = " + QBServer::resultText(reply).value_or("(null)"));
        showFailedView();
        return;
    }
    const pf::Value& list = pf::member(reply, listKey());
    // A list of another shape counts as an empty page.
    const size_t count = pf::isArray(list) ? pf::count(list) : 0;
    if (count == 0) {
        toast(kNoMoreText);
        return;
    }
    if (m_currentPage == 1) m_dataArray.clear();
    m_currentPage += 1;
    for (size_t i = 0; i < count; ++i) m_dataArray.push_back(pf::element(list, i));
    m_myFlowView->reloadData();
}

void QBIPadGridListController::requestFailed(pf::HttpRequest& request) {
    if (&request != m_request.get()) return;
    auto keep = sharedSelf<QBIPadGridListController>();
    m_request.reset();
    pf::devLog(failureLog());
    showFailedView();
    endRefresh();
}

void QBIPadGridListController::endRefresh() {
    m_loadingView->setHidden(true);
    m_isLoading = false;
    m_headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_myFlowView);
}

void QBIPadGridListController::showFailedView() {
    if (!m_dataArray.empty() || m_failedView) return;
    m_failedView = QBRequesFailedView::initWithFrame(view()->bounds());
    m_failedView->setName("failedView");
    std::weak_ptr<QBIPadGridListController> weak = sharedSelf<QBIPadGridListController>();
    m_failedView->setRefreshButtonBlock([weak] {
        auto self = weak.lock();
        if (!self || !self->m_failedView) return;
        self->m_failedView->removeFromSuperview();
        self->m_failedView.reset();
        self->sendRequest();
    });
    view()->addSubview(m_failedView);
}

void QBIPadGridListController::toast(const std::string& text) {
    auto root = view();
    auto alert = CustomAlertView::initWithFrame({0, kToastY, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}

// MARK: Grid

int QBIPadGridListController::flowViewNumberOfCells(WaterflowView&) { return static_cast<int>(m_dataArray.size()); }

const pf::Value* QBIPadGridListController::entryAt(const pf::IndexPath& indexPath) const {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_dataArray.size()) return nullptr;
    return &m_dataArray[static_cast<size_t>(indexPath.row)];
}

// MARK: Scrolling and refresh

void QBIPadGridListController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_headerView) m_headerView->nivRefreshScrollViewDidScroll(scrollView);
}

void QBIPadGridListController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (m_headerView) m_headerView->nivRefreshScrollViewDidEndDragging(scrollView);
    // One request at a time, so a page is neither asked twice nor answered out of turn.
    if (m_request) return;
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height() + kLoadMoreDistance) sendRequest();
}

void QBIPadGridListController::nivRefreshTableDidTriggerRefresh(int) {
    // A further page still on its way would otherwise append to, or replace, the new list.
    cancelRequest();
    m_isLoading = true;
    m_currentPage = 1;
    sendRequest();
}
