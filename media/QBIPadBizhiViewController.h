#pragma once
// The tablet wallpaper page: the wallpapers in three columns of cards; a tap opens the
// wallpaper in the tablet wallpaper panel over the embedding screen.
#include "media/QBIPadGridListController.h"

#include <memory>
#include <string>

class QBIPadBizhiDetailViewController;

class QBIPadBizhiViewController : public QBIPadGridListController {
public:
    static constexpr double kOpenDuration = 0.5;

    explicit QBIPadBizhiViewController(Token token) : QBIPadGridListController(token) {}
    static std::shared_ptr<QBIPadBizhiViewController> initWithNibName(const std::string& nibName);

    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& flowView,
                                                           const pf::IndexPath& indexPath) override;
    double flowViewMargin(WaterflowView& flowView, int marginType) override;
    double flowViewHeightForCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;
    void flowViewDidSelectCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;

    const std::shared_ptr<QBIPadBizhiDetailViewController>& bizhiDetail() const { return m_bizhiDetail; }

protected:
    std::string listPath() const override { return "paper"; }
    std::string listMethod() const override { return "paper"; }
    std::string listKey() const override { return "paperlist"; }
    std::string failureLog() const override { return "Bizhi request failed"; }
    void makeDetailPanel() override;

private:
    std::shared_ptr<QBIPadBizhiDetailViewController> m_bizhiDetail;
};
