#pragma once
// A headline row: the content row with a label of the item's kind or category on its
// category colour, and the title in bold.
#include "content/phone/QBItem4iPhoneCell.h"

#include <memory>
#include <string>

class QBHeadline4iPhoneCell : public QBItem4iPhoneCell {
public:
    static constexpr const char* kReuseIdentifier = "QBHeadline4iPhoneCell";

    QBHeadline4iPhoneCell(Token token, std::string reuseIdentifier)
        : QBItem4iPhoneCell(token, std::move(reuseIdentifier)) {}
    // The layout file "QBHeadline4iPhoneCell", `width` wide. `boldTitle` for the home's
    // headline page; the search keeps the layout's font.
    static std::shared_ptr<QBHeadline4iPhoneCell> create(double width, bool boldTitle);

    void fillWithItem(const QBContentItem& item, bool isNew) override;

    const std::shared_ptr<pf::Label>& itemCateLabel() const { return m_itemCateLabel; }

protected:
    void styleTitle() override;

private:
    std::shared_ptr<pf::Label> m_itemCateLabel;
    bool m_boldTitle = false;
};
