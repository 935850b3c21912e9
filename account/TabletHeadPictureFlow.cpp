#include "account/TabletHeadPictureFlow.h"

#include "account/HeadPictureUpload.h"
#include "data/QBUtil.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

TabletHeadPictureFlow::~TabletHeadPictureFlow() {
    if (m_popover) m_popover->dismissPopoverAnimated(false);
}

std::shared_ptr<TabletHeadPictureFlow> TabletHeadPictureFlow::create(Hooks hooks) {
    auto flow = std::make_shared<TabletHeadPictureFlow>(Token{});
    flow->m_hooks = std::move(hooks);
    std::weak_ptr<TabletHeadPictureFlow> weak = flow;
    flow->m_upload = HeadPictureUpload::create([weak](bool stored) {
        auto me = weak.lock();
        if (!me) return;
        const auto& hook = stored ? me->m_hooks.uploadFinished : me->m_hooks.uploadFailed;
        if (hook) hook();
    });
    return flow;
}

const std::string& TabletHeadPictureFlow::imgGuid() const { return m_upload->imgGuid(); }

void TabletHeadPictureFlow::showSheet(pf::View& pageView, const pf::View& anchor) {
    m_pageView = pageView.sharedSelf<pf::View>();
    m_anchorFrame = anchor.frame();
    auto sheet = pf::ActionSheet::create("", std::static_pointer_cast<pf::ActionSheetDelegate>(shared_from_this()), "",
                                         "", {kTakePhoto, kFromLibrary});
    sheet->showInView(pageView);
}

void TabletHeadPictureFlow::actionSheetClickedButtonAtIndex(pf::ActionSheet&, int buttonIndex) {
    if (buttonIndex != 0 && buttonIndex != 1) return;
    auto picker = pf::ImagePickerController::create();
    picker->setDelegate(std::static_pointer_cast<pf::ImagePickerControllerDelegate>(shared_from_this()));
    picker->setAllowsEditing(true);
    if (buttonIndex == 0) {
        picker->setSourceType(pf::ImagePickerSourceType::Camera);
        if (auto presenter = m_hooks.cameraPresenter ? m_hooks.cameraPresenter() : nullptr)
            presenter->presentViewController(picker, true);
        return;
    }
    picker->setSourceType(pf::ImagePickerSourceType::PhotoLibrary);
    auto page = m_pageView.lock();
    pf::Window* window = page ? page->window() : nullptr;
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return;
    releasePopover();
    m_popover = pf::PopoverController::create(picker);
    m_popover->presentPopoverFromRect(m_anchorFrame.offsetBy(kSideBarWidth, 0), *root->view(),
                                      pf::PopoverArrowDirection::Up, true);
}

void TabletHeadPictureFlow::releasePopover() {
    if (!m_popover) return;
    if (m_popover->isPopoverVisible()) m_popover->dismissPopoverAnimated(false);
    m_popover.reset();
}

void TabletHeadPictureFlow::dismissPicker(pf::ImagePickerController& picker) {
    if (auto presenter = picker.presentingViewController()) presenter->dismissViewControllerAnimated(true);
}

void TabletHeadPictureFlow::imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                                               const pf::ImagePickerInfo& info) {
    dismissPicker(picker);
    pf::ImagePtr picked = info.editedImage ? info.editedImage : info.originalImage;
    if (m_popover) m_popover->dismissPopoverAnimated(true);
    if (!picked) return;
    if (picked->size().width > kLargestSide) {
        if (auto small = QBUtil::imageByScalingAndCroppingForSize({kLargestSide, kLargestSide}, picked)) picked = small;
    }
    m_picture = picked;
    if (!m_upload->write(*picked)) {
        if (m_hooks.uploadFailed) m_hooks.uploadFailed();
        return;
    }
    if (m_hooks.uploadStarted) m_hooks.uploadStarted();
    m_upload->send();
}

void TabletHeadPictureFlow::imagePickerControllerDidCancel(pf::ImagePickerController& picker) {
    dismissPicker(picker);
    if (m_popover) m_popover->dismissPopoverAnimated(true);
}
