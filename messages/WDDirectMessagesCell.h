#pragma once
// The bubble row of a conversation, built for one row type: the own letters on the right in
// red, the partner's on the left in grey, a time separator as a centred date line.
#include "messages/WDDirectMessages.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QBDirectImage;

class WDDirectMessagesCell : public pf::TableViewCell {
public:
    static constexpr double kTextWidth = 200;
    static constexpr double kSeparatorHeight = 18;

    WDDirectMessagesCell(Token token, pf::TableViewCellStyle style, std::string reuseIdentifier)
        : pf::TableViewCell(token, style, std::move(reuseIdentifier)) {}
    // isIpad picks the 500-point tablet width over the 450-point one; phones take the screen's.
    static std::shared_ptr<WDDirectMessagesCell>
    initWithStyle(pf::TableViewCellStyle style, const std::string& reuseIdentifier, int type, bool isIpad);

    // Where a letter's parts go for a measured text size, with the avatar at its place.
    struct Layout {
        pf::Rect label;
        pf::Rect bubble;
        double height = 0;
    };
    static Layout layoutFor(int type, pf::Point avatar, pf::Size text);

    // Fills the cell with the row laid out for the type; the cell's height becomes the row's.
    void assignmentCellWithInfo(const WDDirectMessages& info, int type);
    void labelSizeToFitWithType(int type);

    int type() const { return m_type; }
    double width() const { return m_width; }
    const std::shared_ptr<QBDirectImage>& headView() const { return m_headView; }
    const std::shared_ptr<pf::View>& contextView() const { return m_contextView; }
    const std::shared_ptr<pf::Label>& contextLabel() const { return m_contextLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }

private:
    int m_type = WDDirectMessages::kSeparator;
    double m_width = 0;
    pf::Size m_textSize;
    std::shared_ptr<QBDirectImage> m_headView;
    std::shared_ptr<pf::View> m_contextView;
    std::shared_ptr<pf::Label> m_contextLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
};
