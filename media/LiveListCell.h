#pragma once
// A row of the phone live guide, as its layout file "LiveListCell" builds it: the start time,
// the programme's name and a dividing line at the bottom. It has no selection look.
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <memory>

class LiveListCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "LiveListCell";
    static constexpr double kHeight = 50;

    explicit LiveListCell(Token token);
    // The cell of the layout file; off the one-pixel-per-point modes its line is half a
    // point high and half a point lower.
    static std::shared_ptr<LiveListCell> loadFromLayout();

    const std::shared_ptr<pf::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::View>& lineView() const { return m_lineView; }

    void setHighlighted(bool, bool = false) override {}
    void setSelected(bool, bool = false) override {}

private:
    std::shared_ptr<pf::Label> m_timeLabel;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::View> m_lineView;
};
