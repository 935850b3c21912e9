/*
 * Declares the card geometry and the request pieces that the grid list base uses: path "api",
 * method "vote", reply key "votelist" and a failure log text. Every card has the fixed height 218,
 * and tag 101 marks the card background in which the selection looks for the loaded picture. The
 * detail panel is made once by makeDetailPanel and refilled on each tap.
 */
#pragma once
// The tablet vote page: the votes in three columns of cards; a tap opens the vote in the
// tablet vote panel over the embedding screen.
#include "media/QBIPadGridListController.h"

#include <memory>
#include <string>

class QBIPadVoteDetailViewController;

class QBIPadVoteMainViewController : public QBIPadGridListController {
public:
    static constexpr double kOpenDuration = 0.2;
    static constexpr double kCardWidth = 259;
    static constexpr double kCardHeight = 218;
    // The title label begins at this y, directly under the picture.
    static constexpr double kPictureHeight = 146;
    static constexpr int kBackgroundTag = 101;

    explicit QBIPadVoteMainViewController(Token token) : QBIPadGridListController(token) {}
    static std::shared_ptr<QBIPadVoteMainViewController> initWithNibName(const std::string& nibName);

    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& flowView,
                                                           const pf::IndexPath& indexPath) override;
    double flowViewMargin(WaterflowView& flowView, int marginType) override;
    double flowViewHeightForCellAtIndexPath(WaterflowView&, const pf::IndexPath&) override { return kCardHeight; }
    void flowViewDidSelectCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) override;

    const std::shared_ptr<QBIPadVoteDetailViewController>& voteDetail() const { return m_voteDetail; }

protected:
    std::string listPath() const override { return "api"; }
    std::string listMethod() const override { return "vote"; }
    std::string listKey() const override { return "votelist"; }
    std::string failureLog() const override { return "Toupiao request failed"; }
    void makeDetailPanel() override;

private:
    std::shared_ptr<QBIPadVoteDetailViewController> m_voteDetail;
};
