#include "forum/TopicReportForm.h"

#include "forum/TopicReportRequest.h"
#include "platform/net/HttpRequest.h"
#include "widgets/QBLoadingView.h"

TopicReportForm::~TopicReportForm() {
    if (m_request) m_request->cancel();
}

void TopicReportForm::sendReport(const std::string& reason) {
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
    if (m_request) m_request->cancel();
    m_request = TopicReportRequest::request(m_topicID, reason, m_nameTextField->text(), m_phoneTextField->text());
    m_request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<TopicReportForm>()));
    m_request->startAsynchronous();
}

void TopicReportForm::requestFinished(pf::HttpRequest& request) {
    if (m_request.get() == &request) finish(TopicReportRequest::isSuccess(request.responseString()));
}

void TopicReportForm::requestFailed(pf::HttpRequest& request) {
    if (m_request.get() == &request) finish(false);
}

void TopicReportForm::finish(bool sent) {
    m_request.reset();
    m_loadingView->setHidden(true);
    reportAnswered(sent);
}
