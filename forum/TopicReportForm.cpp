#include "forum/TopicReportForm.h"

#include "forum/TopicReportRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "widgets/KeyboardObservers.h"
#include "widgets/QBLoadingView.h"

TopicReportForm::~TopicReportForm() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_request) m_request->cancel();
}

void TopicReportForm::observeKeyboard(bool changeFrame) {
    observeKeyboardShowAndHide(sharedSelf<TopicReportForm>(), &TopicReportForm::keyboardWillShow,
                               &TopicReportForm::keyboardWillHide,
                               changeFrame ? &TopicReportForm::keyboardWillShow : nullptr);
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
