#pragma once
// A tablet row of one news article built in code: its remote picture, the title below it, the
// date below that and a thin separator. No screen creates it.
#include "data/QBNews.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <utility>

class QBWebViewWithImage;

class QBNewsIPadCell : public pf::TableViewCell {
public:
    static constexpr double kRowWidth = 263;
    static constexpr double kRowHeight = 232;

    QBNewsIPadCell(Token token, std::string reuseIdentifier)
        : pf::TableViewCell(token, pf::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    static std::shared_ptr<QBNewsIPadCell> initWithReuseIdentifier(const std::string& reuseIdentifier);

    // Shows the article; the picture view is made again only for another picture.
    void setNews(const QBNews& news);

    const std::shared_ptr<QBWebViewWithImage>& webImageView() const { return m_webImageView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<pf::View>& separatorLine() const { return m_separatorLine; }

private:
    std::shared_ptr<QBWebViewWithImage> m_webImageView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
    std::shared_ptr<pf::View> m_separatorLine;
};
