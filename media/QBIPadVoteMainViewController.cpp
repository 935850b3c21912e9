/*
 * Supplies the cards of the tablet vote waterflow and opens the shared detail panel when a card is
 * tapped. On every dequeue a card is emptied and rebuilt from its entry: a rounded background with
 * tag 101 holding the picture, the title, the date and the count of people who joined. On
 * selection, the picture already loaded in that card becomes the panel's share image, the vote
 * fields are copied over, reloadData runs, and the panel is added over the host view and faded in.
 * makeDetailPanel creates the single panel from its layout.
 */
#include "media/QBIPadVoteMainViewController.h"

#include "data/QBUtil.h"
#include "media/QBIPadVoteDetailViewController.h"
#include "media/VoteIPadCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "widgets/WaterflowView.h"

#include <nlohmann/json.hpp>

#include <cstdio>

std::shared_ptr<QBIPadVoteMainViewController>
QBIPadVoteMainViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBIPadVoteMainViewController>(nibName);
}

void QBIPadVoteMainViewController::makeDetailPanel() {
    m_voteDetail = QBIPadVoteDetailViewController::initWithNibName("QBIPadVoteDetailViewController");
}

std::shared_ptr<WaterflowCell> QBIPadVoteMainViewController::flowViewCellAtIndexPath(WaterflowView& flowView,
                                                                                     const pf::IndexPath& indexPath) {
    auto card =
        std::dynamic_pointer_cast<VoteIPadCell>(flowView.dequeueReusableCellWithReuseIdentifier(kCardIdentifier));
    if (!card) card = VoteIPadCell::initWithReuseIdentifier(kCardIdentifier);
    while (!card->subviews().empty()) card->subviews().back()->removeFromSuperview();
    static const pf::Value none;
    const pf::Value* found = entryAt(indexPath);
    // An index with no entry falls back to a static empty value, so a card is still built for it.
    const pf::Value& entry = found ? *found : none;

    auto background = pf::View::create({0, 0, kCardWidth, kCardHeight});
    background->setBackgroundColor(pf::Color::whiteColor());
    background->layer().setCornerRadius(3);
    background->layer().setBorderWidth(1);
    background->layer().setBorderColor(QBUtil::colorWithRed(234, 234, 234));
    background->setClipsToBounds(true);
    background->setTag(kBackgroundTag);
    card->addSubview(background);

    auto picture = pf::ImageView::create({0, 0, kCardWidth, kPictureHeight});
    picture->setContentMode(pf::ContentMode::ScaleFill);
    picture->setClipsToBounds(true);
    // The picture address is requested at the view's width, 259, cast to int.
    picture->setImageWithURL(pictureAddress(pf::textAt(pf::member(entry, "attachment"), "attachmentimgurl"),
                                            static_cast<int>(picture->frame().width())));
    background->addSubview(picture);

    // The title sits just below the 146-point picture and is 239 wide, which leaves 10 points on
    // each side of the 259-point card.
    auto title = pf::Label::create({10, kPictureHeight, 239, 50});
    title->setBackgroundColor(pf::Color::clear());
    title->setText(pf::textAt(entry, "votetitle"));
    title->setTextColor(pf::Color::black());
    title->setNumberOfLines(2);
    title->setFont(pf::Font::systemFont(15));
    background->addSubview(title);

    auto date = pf::Label::create({10, 196, 100, 12});
    date->setBackgroundColor(pf::Color::clear());
    date->setTextColor(pf::Color::lightGray());
    date->setFont(pf::Font::systemFont(12));
    date->setText(dateText(entry));
    background->addSubview(date);

    // The count label spans the same row as the date but is right-aligned, so the two texts sit at
    // opposite ends of the row.
    auto joined = pf::Label::create({10, 196, 239, 12});
    joined->setBackgroundColor(pf::Color::clear());
    joined->setTextColor(pf::Color::lightGray());
    joined->setFont(pf::Font::systemFont(12));
    joined->setTextAlignment(pf::TextAlignment::Right);
    char text[48];
    // The count is cast to int and written into 48 bytes, with snprintf cutting off anything
    // longer; 1234 becomes "1234人参与".
    std::snprintf(text, sizeof text, "%d人参与", static_cast<int>(pf::integerAt(entry, "voteusercount")));
    joined->setText(text);
    background->addSubview(joined);
    return card;
}

double QBIPadVoteMainViewController::flowViewMargin(WaterflowView&, int marginType) {
    switch (marginType) {
    case WaterflowMarginCellTop:
    case WaterflowMarginBottom: return 35;
    case WaterflowMarginLeft:
    case WaterflowMarginRight: return 38;
    case WaterflowMarginColumnGap:
    case WaterflowMarginCellBottom: return 33;
    default: return 0;
    }
}

void QBIPadVoteMainViewController::flowViewDidSelectCellAtIndexPath(WaterflowView& flowView,
                                                                    const pf::IndexPath& indexPath) {
    const pf::Value* entry = entryAt(indexPath);
    auto host = viewController();
    if (!entry || !host) return;
    // The card's image is used only if the cell is on screen and its picture has loaded; otherwise
    // the panel keeps its current image, which closeButtonClick clears.
    if (auto cell = flowView.cellAtIndexPath(indexPath)) {
        if (auto background = cell->viewWithTag(kBackgroundTag)) {
            for (const auto& sub : background->subviews()) {
                auto picture = std::dynamic_pointer_cast<pf::ImageView>(sub);
                if (picture && picture->image()) {
                    m_voteDetail->setVoteImage(picture->image());
                    break;
                }
            }
        }
    }
    auto panel = m_voteDetail->view();
    // Alpha is set to 0 before anything else, so the fade-in below starts from invisible.
    panel->setAlpha(0);
    m_voteDetail->setVoteID(static_cast<int32_t>(pf::integerAt(*entry, "voteid")));
    m_voteDetail->setIsComplete(pf::booleanAt(*entry, "isover"));
    m_voteDetail->setVoteTitle(pf::textAt(*entry, "votetitle"));
    m_voteDetail->setVoteDescription(pf::textAt(*entry, "votecontent"));
    m_voteDetail->reloadData();
    // The panel is added to the host's view on every selection and then faded in over
    // kOpenDuration.
    host->view()->addSubview(panel);
    pf::View::animate(kOpenDuration, [panel] { panel->setAlpha(1); });
}
