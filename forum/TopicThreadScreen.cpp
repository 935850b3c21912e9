/*
 * Shared code for topic screens over the two comment cell types, kept in a template built here for
 * just those two. Comment pages are asked for by topic id and page number, and each reply's
 * records are appended. A delete reply shows a message and removes the comment only on success.
 * The topic picture goes through a loader tagged with the record's image guid. When it finishes,
 * the image is stored, the subclass hook runs, the header is rebuilt and the table reloaded. The
 * rebuild then places the picture with addTopicPicture.
 */
#include "forum/TopicThreadScreen.h"

#include "content/phone/RepostCommentCell.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "forum/QBLunTanDetailRequests.h"
#include "platform/ui/ImageView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBWebViewWithImage.h"

template <class Cell>
int TopicThreadScreen<Cell>::topicID() const {
    return QBLunTanDetailRequests::topicID(topicRecord());
}

template <class Cell>
void TopicThreadScreen<Cell>::requestTopicPage(int pageSize) {
    if (this->isPageLoading()) return;
    this->start(QBLunTanDetailRequests::pageRequest(topicID(), this->m_thread.page, pageSize), this->kPageRequest);
}

template <class Cell>
void TopicThreadScreen<Cell>::pageArrived(const pf::Value& reply) {
    this->refreshDown();
    // A reply without page records adds nothing.
    if (const auto records = QBLunTanDetailRequests::pageRecords(reply)) this->addPage(*records);
}

template <class Cell>
void TopicThreadScreen<Cell>::deleteAnswered(int commentID, const std::optional<pf::Value>& reply) {
    this->m_deletingView->setHidden(true);
    // No reply at all counts as a network failure, kept apart from a reply that reports failure;
    // only a successful reply removes the comment.
    if (!reply) return toast(QBLunTanDetailRequests::kDeleteNetworkText);
    if (!QBLunTanDetailRequests::isSuccess(*reply)) return toast(QBLunTanDetailRequests::kDeleteFailedText);
    toast(QBLunTanDetailRequests::kDeletedText);
    this->removeComment(commentID);
}

template <class Cell>
void TopicThreadScreen<Cell>::startTopicPicture(
    double x, const std::function<void(const std::shared_ptr<QBWebViewWithImage>&)>& place) {
    const pf::Value& guid = pf::member(topicRecord(), "uploadimgguid");
    const pf::Value& url = pf::member(topicRecord(), "uploadimgurl");
    // Both fields must be non-empty strings, or nothing is loaded.
    if (!guid.is_string() || !url.is_string() || pf::text(guid).empty() || pf::text(url).empty()) return;
    // A loader from an earlier call is taken out of its view before this one replaces it.
    if (m_pictureLoader) m_pictureLoader->removeFromSuperview();
    // The frame is as wide as m_dataImageShowWidth and zero high.
    m_pictureLoader = QBWebViewWithImage::initWithFrame({x, 0, m_dataImageShowWidth, 0}, pf::text(url), pf::text(guid));
    m_pictureLoader->setDelegate(
        std::static_pointer_cast<QBWebViewWithImageDelegate>(this->template sharedSelf<TopicThreadScreen>()));
    // The guid tag lets qbWebViewWithImageLoadFinished drop a result that belongs to an older
    // record.
    m_pictureLoader->setReuseIdentifier(pf::text(guid));
    place(m_pictureLoader);
    m_pictureLoader->startRequestImage();
}

template <class Cell>
void TopicThreadScreen<Cell>::qbWebViewWithImageLoadFinished(QBWebViewWithImage& loader) {
    // A picture asked for before the record changed is not this topic's any more.
    if (loader.reuseIdentifier() != pf::textAt(topicRecord(), "uploadimgguid")) return;
    if (!loader.imageView() || !loader.imageView()->image()) return;
    m_dataImage = loader.imageView()->image();
    pictureTaken(loader);
    rebuildTopicHeader();
    // The reload runs after the header rebuild, so the table shows the new header height.
    this->m_table->reloadData();
}

template <class Cell>
double TopicThreadScreen<Cell>::addTopicPicture(pf::View& header, double bottom, pf::Size size) {
    m_dataImageView = pf::ImageView::withImage(m_dataImage);
    m_dataImageView->setName("dataImageView");
    m_dataImageView->setFrame({15, bottom + 23, size.width, size.height});
    m_dataImageView->setAlpha(0);
    header.addSubview(m_dataImageView);
    // The block holds its own pointer, so the view stays alive through the fade.
    auto picture = m_dataImageView;
    pf::View::animate(kPictureFade, [picture] { picture->setAlpha(1); });
    // The bottom edge is bottom + 23 + height; with bottom 100 and a 200-point picture that gives
    // 323.
    return m_dataImageView->frame().y() + size.height;
}

template class TopicThreadScreen<RepostCommentCell>;
template class TopicThreadScreen<RepostiPadCommentCell>;
