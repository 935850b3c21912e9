#pragma once
// A poem row built in code: a white card with the poem's picture, title, author and date.
// The home's poem page uses the content row instead; this row is for lists of poems alone.
#include "data/QBPoem.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/QBWebViewWithImage.h"

#include <memory>
#include <string>

class QBPoemCell : public pf::TableViewCell {
public:
    static constexpr const char* kAuthorCaption = "作者：";

    QBPoemCell(Token token, pf::TableViewCellStyle style, std::string reuseIdentifier)
        : pf::TableViewCell(token, style, std::move(reuseIdentifier)) {}
    // A row `width` wide (the screen's) for the poem.
    static std::shared_ptr<QBPoemCell> initWithStyle(pf::TableViewCellStyle style, const std::string& reuseIdentifier,
                                                     const QBPoem& poem, double width);

    const std::shared_ptr<QBWebViewWithImage>& poemImageView() const { return m_poemImageView; }
    const std::shared_ptr<pf::View>& cardView() const { return m_cardView; }

private:
    std::shared_ptr<pf::View> m_cardView;
    std::shared_ptr<QBWebViewWithImage> m_poemImageView;
};
