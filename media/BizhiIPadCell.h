#pragma once
// A tablet wallpaper card: the picture at the column width (278), the name, the date and
// the file size on a white rounded card. Refilled from the entry each time it is handed out.
#include "platform/foundation/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/WaterflowCell.h"

#include <memory>
#include <string>

class BizhiIPadCell : public WaterflowCell {
public:
    static constexpr double kWidth = 278;
    static constexpr double kNameHeight = 28;
    static constexpr double kBottomHeight = 20;

    BizhiIPadCell(Token token, std::string reuseIdentifier) : WaterflowCell(token, std::move(reuseIdentifier)) {}
    static std::shared_ptr<BizhiIPadCell> initWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                  const pf::Value& dictionary);
    void reloadDataWithDictionary(const pf::Value& dictionary);

    // The picture's height at the card width; 0 without a positive picture width.
    static double pictureHeight(const pf::Value& dictionary);
    // The whole card's height; 0 without a positive picture width.
    static double cardHeight(const pf::Value& dictionary);

    const std::shared_ptr<pf::View>& backgroundCard() const { return m_background; }
    const std::shared_ptr<pf::ImageView>& webIv() const { return m_webIv; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<pf::Label>& sizeLabel() const { return m_sizeLabel; }

private:
    void build();

    std::shared_ptr<pf::View> m_background;
    std::shared_ptr<pf::ImageView> m_webIv;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
    std::shared_ptr<pf::Label> m_sizeLabel;
};
