#pragma once
// What the phone topic page and the tablet topic panel share over their comment list: the
// topic's comment pages as the forum's server gives them, the answer to a delete, and the
// topic's own picture, loaded once the header is laid out and shown under its text.
#include "content/phone/CommentListScreen.h"
#include "platform/ui/Geometry.h"
#include "widgets/QBWebViewWithImageDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QBWebViewWithImage;

template <class Cell>
class TopicThreadScreen : public CommentListScreen<Cell>, public QBWebViewWithImageDelegate {
public:
    static constexpr double kPictureFade = 0.5;

    using CommentListScreen<Cell>::CommentListScreen;

    // QBWebViewWithImageDelegate
    void qbWebViewWithImageLoadFinished(QBWebViewWithImage& loader) override;

    double dataImageShowWidth() const { return m_dataImageShowWidth; }
    const std::shared_ptr<pf::Image>& dataImage() const { return m_dataImage; }
    const std::shared_ptr<pf::ImageView>& dataImageView() const { return m_dataImageView; }
    const std::shared_ptr<QBWebViewWithImage>& pictureLoader() const { return m_pictureLoader; }

protected:
    // The topic record shown.
    virtual const pf::Value& topicRecord() const = 0;
    // Lays the header out again from the record and the picture.
    virtual void rebuildTopicHeader() = 0;
    // The picture is in, before the header is laid out again.
    virtual void pictureTaken(QBWebViewWithImage& /*loader*/) {}
    virtual void toast(const std::string& text) = 0;

    int topicID() const;
    // Asks for the next page of `pageSize` comments, unless one is on its way: a second page
    // request would append its page twice.
    void requestTopicPage(int pageSize);
    void pageArrived(const pf::Value& reply) override;
    void deleteAnswered(int commentID, const std::optional<pf::Value>& reply) override;

    // Asks for the record's picture, if it names one, at the show width. A cached picture
    // arrives at once, so `place` puts the loader into a view before it starts.
    void startTopicPicture(double x, const std::function<void(const std::shared_ptr<QBWebViewWithImage>&)>& place);
    // The picture, `size` points, 23 points under `bottom` in `header`, fading in; gives its
    // bottom edge.
    double addTopicPicture(pf::View& header, double bottom, pf::Size size);

    std::shared_ptr<pf::Image> m_dataImage;
    double m_dataImageShowWidth = 0;
    std::shared_ptr<pf::ImageView> m_dataImageView;
    std::shared_ptr<QBWebViewWithImage> m_pictureLoader;
};
