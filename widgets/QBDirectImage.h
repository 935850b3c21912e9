#pragma once
// A round avatar loaded through the image download cache, on a white disc.
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QBDirectImage : public pf::View {
public:
    QBDirectImage(Token token, const pf::Rect& frame);
    static std::shared_ptr<QBDirectImage> initWithFrame(const pf::Rect& frame);

    const std::string& imageUrl() const { return m_imageUrl; }
    // A new address loads its picture; the address already set does nothing.
    void setImageUrl(const std::string& url);
    const std::shared_ptr<pf::ImageView>& headImage() const { return m_headImage; }

private:
    std::string m_imageUrl;
    std::shared_ptr<pf::ImageView> m_headImage;
};
