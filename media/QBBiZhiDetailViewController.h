#pragma once
// The phone wallpaper viewer, opened from the home's wallpaper rows. For now a plain screen
// showing its name; it keeps what the home gives it.
#include "data/QBBiZhi.h"
#include "platform/ui/Image.h"
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBBiZhiDetailViewController : public StandInScreen {
public:
    explicit QBBiZhiDetailViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBBiZhiDetailViewController> initWithNibName(const std::string& nibName);

    const pf::ImagePtr& previewImage() const { return m_previewImage; }
    void setPreviewImage(pf::ImagePtr image) { m_previewImage = std::move(image); }
    const QBBiZhi& bizhi() const { return m_bizhi; }
    void setBizhi(QBBiZhi bizhi) { m_bizhi = std::move(bizhi); }

private:
    pf::ImagePtr m_previewImage;
    QBBiZhi m_bizhi;
};
