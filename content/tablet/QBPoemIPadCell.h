#pragma once
// A tablet row of one poem built in code: its remote picture, and to its right the title, the
// abstract over several lines and the date; a separator below and a control over the whole
// row that carries the poem's id. No screen creates it.
#include "data/QBPoem.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <utility>

class QBWebViewWithImage;

class QBPoemIPadCell : public pf::TableViewCell {
public:
    static constexpr double kRowWidth = 560;
    static constexpr double kRowHeight = 156;

    QBPoemIPadCell(Token token, std::string reuseIdentifier)
        : pf::TableViewCell(token, pf::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    static std::shared_ptr<QBPoemIPadCell> initWithReuseIdentifier(const std::string& reuseIdentifier);

    // Shows the poem; the picture view is made again only for another picture.
    void setPoem(const QBPoem& poem);

    const std::shared_ptr<QBWebViewWithImage>& webImageView() const { return m_webImageView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& abstractLabel() const { return m_abstractLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<pf::View>& separatorLine() const { return m_separatorLine; }
    const std::shared_ptr<pf::Control>& rowControl() const { return m_rowControl; }

private:
    std::shared_ptr<QBWebViewWithImage> m_webImageView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_abstractLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
    std::shared_ptr<pf::View> m_separatorLine;
    std::shared_ptr<pf::Control> m_rowControl;
};
