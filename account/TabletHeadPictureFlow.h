#pragma once
// The tablet account pages' head-picture choice: a sheet of camera or photo library, the
// camera full screen from a presenter the page names, the library in a popover beside the
// side bar, the picture reduced to 200 points and uploaded into object storage under a new
// id. The page hears when an upload starts, ends and fails.
#include "platform/Forward.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {
class PopoverController;
} // namespace pf
class HeadPictureUpload;

class TabletHeadPictureFlow : public pf::ActionSheetDelegate,
                              public pf::ImagePickerControllerDelegate,
                              public std::enable_shared_from_this<TabletHeadPictureFlow> {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr const char* kTakePhoto = "拍照";
    static constexpr const char* kFromLibrary = "从相册里选择";
    static constexpr double kSideBarWidth = 108;
    static constexpr double kLargestSide = 200;

    struct Hooks {
        // Who presents the camera; null leaves the camera unopened.
        std::function<std::shared_ptr<pf::ViewController>()> cameraPresenter;
        std::function<void()> uploadStarted;
        std::function<void()> uploadFinished;
        std::function<void()> uploadFailed;
    };

    explicit TabletHeadPictureFlow(Token) {}
    ~TabletHeadPictureFlow() override;
    static std::shared_ptr<TabletHeadPictureFlow> create(Hooks hooks);

    // The sheet in the page's view; the library's popover points at the anchor's frame.
    void showSheet(pf::View& pageView, const pf::View& anchor);

    // The picture last chosen and its id (the id is new at each pick, before its upload).
    const pf::ImagePtr& picture() const { return m_picture; }
    const std::string& imgGuid() const;
    const std::shared_ptr<pf::PopoverController>& popover() const { return m_popover; }

    void actionSheetClickedButtonAtIndex(pf::ActionSheet& actionSheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                            const pf::ImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(pf::ImagePickerController& picker) override;

private:
    void dismissPicker(pf::ImagePickerController& picker);
    void releasePopover();

    Hooks m_hooks;
    std::shared_ptr<HeadPictureUpload> m_upload;
    std::weak_ptr<pf::View> m_pageView;
    pf::Rect m_anchorFrame;
    std::shared_ptr<pf::PopoverController> m_popover;
    pf::ImagePtr m_picture;
};
