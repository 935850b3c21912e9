#include "media/QBIPadBizhiViewController.h"

#include "media/BizhiIPadCell.h"
#include "media/QBIPadBizhiDetailViewController.h"
#include "platform/ui/IndexPath.h"
#include "widgets/WaterflowView.h"

std::shared_ptr<QBIPadBizhiViewController> QBIPadBizhiViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBIPadBizhiViewController>(nibName);
}

void QBIPadBizhiViewController::makeDetailPanel() {
    m_bizhiDetail = QBIPadBizhiDetailViewController::initWithNibName("QBIPadBizhiDetailViewController");
}

std::shared_ptr<WaterflowCell> QBIPadBizhiViewController::flowViewCellAtIndexPath(WaterflowView& flowView,
                                                                                  const pf::IndexPath& indexPath) {
    static const pf::Value none;
    const pf::Value* entry = entryAt(indexPath);
    const pf::Value& info = entry ? *entry : none;
    auto card =
        std::dynamic_pointer_cast<BizhiIPadCell>(flowView.dequeueReusableCellWithReuseIdentifier(kCardIdentifier));
    if (card) card->reloadDataWithDictionary(info);
    else card = BizhiIPadCell::initWithReuseIdentifier(kCardIdentifier, info);
    return card;
}

double QBIPadBizhiViewController::flowViewMargin(WaterflowView&, int marginType) {
    switch (marginType) {
    case WaterflowMarginCellTop:
    case WaterflowMarginLeft:
    case WaterflowMarginRight:
    case WaterflowMarginBottom: return 36;
    case WaterflowMarginColumnGap:
    case WaterflowMarginCellBottom: return 5;
    default: return 0;
    }
}

double QBIPadBizhiViewController::flowViewHeightForCellAtIndexPath(WaterflowView&, const pf::IndexPath& indexPath) {
    const pf::Value* entry = entryAt(indexPath);
    return entry ? BizhiIPadCell::cardHeight(*entry) : 0;
}

void QBIPadBizhiViewController::flowViewDidSelectCellAtIndexPath(WaterflowView& flowView,
                                                                 const pf::IndexPath& indexPath) {
    const pf::Value* entry = entryAt(indexPath);
    auto host = viewController();
    if (!entry || !host) return;
    auto card = std::dynamic_pointer_cast<BizhiIPadCell>(flowView.cellAtIndexPath(indexPath));
    auto panel = m_bizhiDetail->view();
    panel->setAlpha(0);
    m_bizhiDetail->setInfoDictionary(*entry);
    m_bizhiDetail->setPreviewImage(card ? card->webIv()->image() : nullptr);
    m_bizhiDetail->reloadData();
    host->view()->addSubview(panel);
    pf::View::animate(kOpenDuration, [panel] { panel->setAlpha(1); });
}
