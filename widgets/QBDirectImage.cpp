#include "widgets/QBDirectImage.h"

#include "platform/foundation/Log.h"

namespace {
constexpr const char* kLoadFailed = "图片加载失败,失败原因:";
}

QBDirectImage::QBDirectImage(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

std::shared_ptr<QBDirectImage> QBDirectImage::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<QBDirectImage>(Token{}, frame);
    view->setBackgroundColor(pf::Color::clear());
    const double w = frame.width();
    auto disc = pf::View::create({0, 0, w, w});
    disc->setBackgroundColor(pf::Color::whiteColor());
    disc->layer().setCornerRadius(w / 2);
    view->addSubview(disc);

    view->m_headImage = pf::ImageView::create({3, 3, w - 6, w - 6});
    view->m_headImage->layer().setCornerRadius((w - 6) / 2);
    view->m_headImage->setClipsToBounds(true);
    view->addSubview(view->m_headImage);
    return view;
}

void QBDirectImage::setImageUrl(const std::string& url) {
    if (url == m_imageUrl) return;
    m_imageUrl = url;
    // Through the image view's remote picture: decoded once per address, kept at the size shown.
    m_headImage->setImageWithURL(url, m_headImage->image(), [](const pf::ImagePtr& picture, const std::string& error) {
        if (!picture) pf::devLog(std::string(kLoadFailed) + error);
    });
}
