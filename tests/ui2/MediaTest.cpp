#include "platform/services/MailComposeViewController.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/BlurImageView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>

namespace media_test {

class Screen : public pf::ViewController,
               public pf::ImagePickerControllerDelegate,
               public pf::MailComposeViewControllerDelegate,
               public pf::PopoverControllerDelegate {
public:
    using pf::ViewController::ViewController;
    static std::shared_ptr<Screen> create() { return std::make_shared<Screen>(Token{}); }
    std::vector<std::string> events;
    pf::ImagePickerInfo picked;
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                            const pf::ImagePickerInfo& info) override {
        picked = info;
        events.push_back("picked");
        picker.dismissViewControllerAnimated(false);
    }
    void imagePickerControllerDidCancel(pf::ImagePickerController& picker) override {
        events.push_back("cancelled");
        picker.dismissViewControllerAnimated(false);
    }
    void mailComposeControllerDidFinishWithResult(pf::MailComposeViewController& c, pf::MailComposeResult r,
                                                  const std::string& error) override {
        events.push_back("mail " + std::to_string(static_cast<int>(r)) + (error.empty() ? "" : " error"));
        c.dismissViewControllerAnimated(false);
    }
    void popoverControllerDidDismissPopover(pf::PopoverController&) override { events.push_back("popover gone"); }
};

struct Fixture : tk::TestScene {
    std::shared_ptr<Screen> presenter = Screen::create();
    Fixture() { window->setRootViewController(presenter); }
    static pf::ImagePtr picture(double w, double h) {
        return std::make_shared<pf::Image>(static_cast<int>(w), static_cast<int>(h), 1,
                                           std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 200), "photo", "");
    }
};

TEST(ImagePicker, TheDriverPicksOrCancels) {
    Fixture f;
    auto picker = pf::ImagePickerController::create();
    picker->setSourceType(pf::ImagePickerSourceType::SavedPhotosAlbum);
    picker->setAllowsEditing(true);
    picker->setDelegate(f.presenter);
    f.presenter->presentViewController(picker, false);
    ASSERT_TRUE(f.ui.pickImage(Fixture::picture(300, 200)));
    EXPECT_EQ(f.presenter->events, std::vector<std::string>{"picked"});
    EXPECT_EQ(f.presenter->picked.originalImage->size(), (pf::Size{300, 200}));
    EXPECT_EQ(f.presenter->picked.editedImage->size(), (pf::Size{200, 200}));
    EXPECT_TRUE(pf::ImagePickerController::showingPickers().empty());
    EXPECT_FALSE(f.ui.pickImage(Fixture::picture(10, 10)));

    // A device without a camera: nothing can be taken.
    pf::ImagePickerController::setSourceTypeAvailable(pf::ImagePickerSourceType::Camera, false);
    EXPECT_FALSE(pf::ImagePickerController::isSourceTypeAvailable(pf::ImagePickerSourceType::Camera));
    auto camera = pf::ImagePickerController::create();
    camera->setSourceType(pf::ImagePickerSourceType::Camera);
    camera->setDelegate(f.presenter);
    f.presenter->presentViewController(camera, false);
    EXPECT_FALSE(f.ui.pickImage(Fixture::picture(10, 10)));
    EXPECT_TRUE(f.ui.cancelImagePicker());
    EXPECT_EQ(f.presenter->events.back(), "cancelled");
}

TEST(MailComposer, FinishesWithTheDriversResult) {
    Fixture f;
    pf::MailComposeViewController::setCanSendMail(false);
    EXPECT_EQ(pf::MailComposeViewController::create(), nullptr);
    pf::MailComposeViewController::setCanSendMail(true);
    auto mail = pf::MailComposeViewController::create();
    ASSERT_TRUE(mail);
    mail->setMailComposeDelegate(f.presenter);
    mail->setSubject("壁纸");
    mail->addAttachmentData("\xff\xd8jpeg", "jpg", "image.jpg");
    f.presenter->presentViewController(mail, false);
    ASSERT_EQ(pf::MailComposeViewController::showingComposers().size(), 1u);
    EXPECT_EQ(pf::MailComposeViewController::showingComposers()[0]->attachments()[0].mimeType, "jpg");
    EXPECT_TRUE(f.ui.finishMail(pf::MailComposeResult::Failed));
    EXPECT_EQ(f.presenter->events, std::vector<std::string>{"mail 3 error"});
    EXPECT_FALSE(f.ui.finishMail(pf::MailComposeResult::Sent));
}

TEST(Popover, PresentsFromARectAndReportsOnlyTheUsersDismissal) {
    Fixture f;
    auto content = pf::ViewController::create();
    auto popover = pf::PopoverController::create(content);
    popover->setDelegate(f.presenter);
    popover->setPopoverContentSize({200, 100});
    auto anchor = pf::View::create({100, 300, 50, 40});
    f.presenter->view()->addSubview(anchor);
    popover->presentPopoverFromRect(anchor->bounds(), *anchor, pf::PopoverArrowDirection::Down, true);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), pf::PopoverArrowDirection::Down);
    EXPECT_EQ(popover->containerView()->frame(), (pf::Rect{25, 300 - 13 - 100, 200, 100}));
    EXPECT_EQ(content->appearanceState(), pf::AppearanceState::Appeared);
    popover.reset(); // shown popovers stay alive
    EXPECT_TRUE(f.ui.tapOutsidePopover());
    EXPECT_EQ(f.presenter->events, std::vector<std::string>{"popover gone"});
    EXPECT_EQ(content->appearanceState(), pf::AppearanceState::Disappeared);

    auto again = pf::PopoverController::create(content);
    again->setDelegate(f.presenter);
    again->presentPopoverFromRect({0, 0, 10, 10}, *anchor, pf::PopoverArrowDirection::Any, false);
    again->dismissPopoverAnimated(true);
    EXPECT_FALSE(again->isPopoverVisible());
    EXPECT_EQ(f.presenter->events.size(), 1u);
}

TEST(PhotoAlbum, SavesIntoThePrivateAlbumAndAnswersOnTheNextTurn) {
    Fixture f;
    auto& album = pf::PhotoAlbum::shared();
    std::vector<std::string> answers;
    auto note = [&](const std::optional<pf::PhotoAlbumError>& e) { answers.push_back(e ? e->message : "saved"); };
    album.saveImage(Fixture::picture(4, 4), note);
    EXPECT_TRUE(answers.empty());
    f.advance(0);
    EXPECT_EQ(answers, std::vector<std::string>{"saved"});
    ASSERT_EQ(album.savedFiles().size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(album.savedFiles()[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(album.directory().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(pf::Image::fromFile(album.savedFiles()[0]));

    album.saveImage(nullptr, note);
    album.setAccessGranted(false);
    album.saveImage(Fixture::picture(4, 4), note);
    f.advance(0);
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_NE(answers[1], "saved");
    EXPECT_NE(answers[2], "saved");
    EXPECT_EQ(album.savedFiles().size(), 1u);
}

TEST(BlurImageView, RecordsTheRadiusAndCompletesLater) {
    Fixture f;
    auto view = pf::BlurImageView::create({0, 0, 320, 200});
    bool done = false;
    view->setImageToBlur(Fixture::picture(8, 8), 3.0, [&] { done = true; });
    EXPECT_EQ(view->blurRadius(), 3.0);
    EXPECT_TRUE(view->image());
    EXPECT_FALSE(done);
    f.advance(0);
    EXPECT_TRUE(done);
}

TEST(BlurImageView, ShowsThePictureBlurredAndDarkenedForLightTextOverIt) {
    Fixture f;
    // A face of hard pixels: white and black squares of 4 pixels.
    const int side = 32;
    std::vector<uint8_t> px(static_cast<size_t>(side * side * 4), 255);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((x / 4 + y / 4) % 2)
                for (int c = 0; c < 3; ++c) px[static_cast<size_t>((y * side + x) * 4 + c)] = 0;
    auto view = pf::BlurImageView::create({0, 0, 320, 160});
    view->setImageToBlur(std::make_shared<pf::Image>(side, side, 1, px, "face", ""), 3.0);
    const auto shown = view->image();
    ASSERT_TRUE(shown);
    double brightest = 0, steepest = 0;
    for (int y = 0; y < shown->pixelHeight(); ++y) {
        for (int x = 0; x < shown->pixelWidth(); ++x) {
            const pf::Color c = shown->pixelAt(x, y);
            brightest = std::max(brightest, c.red);
            if (x > 0) steepest = std::max(steepest, std::abs(c.red - shown->pixelAt(x - 1, y).red));
        }
    }
    EXPECT_LT(brightest, 160); // white letters over it stand out
    EXPECT_LT(steepest, 40);   // no hard edges left
    EXPECT_EQ(shown->size().width, side);
}

} // namespace media_test
