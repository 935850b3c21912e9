// The tablet topic composer over the tablet interaction tab: its dialogs, outcomes, editing,
// cancelling and closing, keyboard frames and the album's popover.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/QBIPadPostViewController.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tablet_topic_post_test {

constexpr const char* kInsert = "/mivost/inserttopic";
constexpr const char* kEdit = "/mivost/EditTopic";
constexpr const char* kOldPicture = "/pictures/old.jpg";
// A 32-character hex guid for the edited topic's existing picture.
constexpr const char* kOldGuid = "0123456789abcdef0123456789abcdef";

// Listed before TestScene among Scene's bases, so the mutex, the replies and the server exist when
// TestScene's constructor is handed server.host(). Bases are built in declaration order.
struct ServerFirst {
    std::mutex mutex;
    // Success replies for a new topic and for an edit: the first holds result as text, the second
    // as a number.
    tk::Reply insertReply = tk::Reply::jsonText(R"({"result":"1000"})");
    tk::Reply editReply = tk::Reply::jsonText(R"({"result":1000})");
    tk::FakeServer server;
};

// Records each delegate callback in order, so a test can require exactly one outcome or none.
struct List : QBIPadPostViewControllerDelegate {
    void postSuccess() override { said.push_back("postSuccess"); }
    void editPostSuccess() override { said.push_back("editPostSuccess"); }
    void cancelPost() override { said.push_back("cancelPost"); }
    std::vector<std::string> said;
};

struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(std::string version = "")
        : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = std::move(version)}) {
        // A signed-in user with a sid and pkey, set before any screen sends requests.
        pf::Value record = pf::Value::object();
        record["sid"] = "7";
        record["pkey"] = "pk";
        WDUserManager::setLocalUserInfo(record);
        // Each handler copies the current reply under the mutex when a request arrives. A test can
        // therefore swap insertReply or editReply after the scene is built but before sending.
        server.route(kInsert, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return insertReply;
        });
        server.route(kEdit, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return editReply;
        });
        // The old picture is a 40x30 blank JPEG served at kOldPicture.
        server.route(kOldPicture,
                     tk::Reply::bytes(*pf::Image::blank({40, 30}, 1, "old")->jpegData(1.0), "image/jpeg"));
        // Any unrouted PUT succeeds with an empty 200; every other unrouted request gets 404.
        server.setFallback([](const tk::RecordedRequest& r) {
            return r.method == "PUT" ? tk::Reply::empty(200) : tk::Reply::empty(404);
        });
        // The interaction tab is the window's root. The composer is built apart from it, with List
        // as its delegate, and open() attaches it later.
        hudong = QBHudongViewController_iPad::initWithNibName("QBHudongViewController_iPad");
        window->setRootViewController(hudong);
        composer = QBIPadPostViewController::initWithNibName("QBIPadPostViewController");
        composer->setDelegate(list);
        advance(0.1);
    }
    // Presents the composer as the tab does: in the new-topic state, linked to the tab and faded
    // in over 0.2 s. A given topic switches it into editing, and advancing 0.3 s lets the fade
    // end.
    void open(const pf::Value* topic = nullptr) {
        composer->setIsEdit(false);
        composer->setHudong(hudong);
        composer->view()->setAlpha(0);
        hudong->view()->addSubview(composer->view());
        pf::View::animate(0.2, [this] { composer->view()->setAlpha(1); });
        if (topic) composer->editPostViewWithDict(*topic);
        advance(0.3);
    }
    // Sets both fields, then calls the change handlers directly so the composer's counter and
    // prompt follow the new text.
    void fill(const std::string& title, const std::string& text) {
        composer->titleTextField()->setText(title);
        composer->titleTextFieldDidChanged();
        composer->infoTextView()->setText(text);
        composer->textViewDidChange(*composer->infoTextView());
    }
    // Matches on a substring of the path, so the "/zivarodudorur/" prefix catches uploads of any
    // file name.
    std::vector<tk::RecordedRequest> sent(const std::string& pathPart) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path.find(pathPart) != std::string::npos) out.push_back(r);
        return out;
    }
    // True only when a label with the text sits somewhere inside a CustomAlertView, so the same
    // words shown elsewhere do not count.
    bool toastShows(const std::string& text) const {
        auto label = ui.findText(text);
        for (pf::View* v = label.get(); v; v = v->superview())
            if (dynamic_cast<CustomAlertView*>(v)) return true;
        return false;
    }
    // The composer is waiting while its loading view is shown.
    bool waiting() const { return !composer->loadIngView()->isHidden(); }
    bool showing() const { return composer->view()->superview() != nullptr; }
    // Returns the message of the first AlertView among the open dialogs, or an empty string when
    // there is none.
    std::string dialogMessage() const {
        for (const auto& d : ui.dialogs())
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(d)) return alert->message();
        return {};
    }
    // Earlier requests are counted first. The first wait ends when a new request to path arrives
    // or loading ends, and the second waits until loading ends. A short advance then lets the
    // reply's UI run.
    void sendAndWait(const char* path) {
        const size_t before = sent(path).size();
        composer->sendButtonClick();
        ASSERT_TRUE(runUntil([&] { return sent(path).size() > before || !waiting(); }));
        ASSERT_TRUE(runUntil([&] { return !waiting(); }));
        advance(0.001);
    }
    // Opens the picture choice, takes the album button, then picks a blank image of the given
    // size, advancing one second after each step.
    void pickPicture(pf::Size size) {
        composer->addImageViewTap();
        ASSERT_TRUE(ui.tapDialogButton("相册"));
        advance(1);
        ASSERT_TRUE(ui.pickImage(pf::Image::blank(size, 1, "picked")));
        advance(1);
    }
    std::shared_ptr<QBHudongViewController_iPad> hudong;
    std::shared_ptr<QBIPadPostViewController> composer;
    std::shared_ptr<List> list = std::make_shared<List>();
};

// Title and content are stored in non-lossy ASCII form, so the composer must decode them to show
// the plain text. The picture URL points back at the fake server.
pf::Value topic(const std::string& host) {
    pf::Value t = pf::Value::object();
    t["topicid"] = "42";
    t["topictitle"] = pf::nonLossyASCIIEncode("京剧");
    t["topiccontent"] = pf::nonLossyASCIIEncode("好戏");
    t["uploadimgurl"] = "http://" + host + kOldPicture;
    t["uploadimgguid"] = kOldGuid;
    return t;
}

TEST(TabletTopicPost, ChecksShowOneButtonDialogs) {
    // A four-byte UTF-8 emoji.
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct Case {
        std::string title, text, message;
    };
    // The first case passes both checks: a 30-character title and 858 characters plus an emoji. A
    // 29-character title plus an emoji is refused, and so is content of 861 characters, so an
    // emoji counts for more than one character. A blank title and whitespace-only content get
    // their own messages.
    const std::vector<Case> cases = {
        {std::string(30, 'a'), std::string(858, 'x') + emoji, ""},
        {"  ", "x", "请输入帖子标题"},
        {"t", "\t", "请输入有效的帖子内容"},
        {std::string(29, 'a') + emoji, "x", "您输入标题字数过多\n请检查后重试"},
        {"t", std::string(861, 'x'), "您输入内容字数过多\n请检查后重试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Scene s;
        s.open();
        s.fill(c.title, c.text);
        if (c.message.empty()) {
            s.sendAndWait(kInsert);
            ASSERT_EQ(s.sent(kInsert).size(), 1u);
            // With no picture the guid is empty, but the format is still ".jpg".
            EXPECT_EQ(s.sent(kInsert).front().queryValue("uploadimgguid"), "");
            EXPECT_EQ(s.sent(kInsert).front().queryValue("uploadimgformat"), ".jpg");
            continue;
        }
        // A refused send shows a dialog with a single button and never starts loading.
        s.composer->sendButtonClick();
        EXPECT_EQ(s.dialogMessage(), c.message);
        ASSERT_FALSE(s.ui.dialogs().empty());
        EXPECT_EQ(s.ui.dialogs().back()->buttonTitles(), std::vector<std::string>{"确定"});
        EXPECT_FALSE(s.waiting());
    }
}

TEST(TabletTopicPost, NewTopicOutcomes) {
    struct Case {
        tk::Reply reply;
        std::string toast;
        bool leaves;
    };
    // Only a result of "1000" posts. 1010 and 1011 have their own toasts; any other result, a
    // non-JSON body or a dropped connection all show the general failure toast.
    const std::vector<Case> cases = {
        {tk::Reply::jsonText(R"({"result":"1000"})"), "发帖成功", true},
        {tk::Reply::jsonText(R"({"result":1010})"), "登录信息过期，请重新登录", false},
        {tk::Reply::jsonText(R"({"result":1011})"), "发帖频率过于频繁", false},
        {tk::Reply::jsonText(R"({"result":5})"), "发帖失败", false},
        {tk::Reply::text("oops"), "发帖失败", false},
        {tk::Reply::close(), "发帖失败", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        Scene s;
        s.insertReply = c.reply;
        s.open();
        s.fill("title", "text");
        s.sendAndWait(kInsert);
        EXPECT_TRUE(s.toastShows(c.toast));
        // Success calls postSuccess once, and a failure calls no callback.
        EXPECT_EQ(s.list->said, c.leaves ? std::vector<std::string>{"postSuccess"} : std::vector<std::string>{});
        // The composer is still shown 0.9 s after the reply. It is gone 1.4 s after the reply only
        // on success, and success also clears the title.
        s.advance(0.9);
        EXPECT_TRUE(s.showing());
        s.advance(0.5);
        EXPECT_EQ(s.showing(), !c.leaves);
        EXPECT_EQ(s.composer->titleTextField()->text(), c.leaves ? "" : "title");
    }
}

TEST(TabletTopicPost, EditingUploadsTheArrivedPictureAgainUnderItsKey) {
    // When early is set, the old picture's download is held, so the picture has not arrived when
    // the edit is sent; otherwise the test waits until it has.
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early);
        Scene s;
        if (early) s.server.hold(kOldPicture);
        const pf::Value t = topic(s.server.host());
        s.open(&t);
        EXPECT_TRUE(s.composer->isEdit());
        EXPECT_EQ(s.composer->titleTextField()->text(), "京剧");
        EXPECT_EQ(s.composer->infoTextView()->text(), "好戏");
        // Existing content hides the prompt. An existing picture shows the delete button while
        // being marked as not yet uploaded.
        EXPECT_TRUE(s.composer->infoPromptView()->isHidden());
        EXPECT_FALSE(s.composer->deleteImageButton()->isHidden());
        EXPECT_FALSE(s.composer->imageIsUpload());
        if (!early) {
            ASSERT_TRUE(s.runUntil([&] { return s.composer->selectedImage() != nullptr; }));
        }
        s.sendAndWait(kEdit);
        // Only a picture that has arrived is uploaded again, once, under the old guid plus ".jpg";
        // a held one is not uploaded at all.
        EXPECT_EQ(s.sent("/zivarodudorur/").size(), early ? 0u : 1u);
        if (!early) {
            EXPECT_EQ(s.sent("/zivarodudorur/").front().path, std::string("/zivarodudorur/") + kOldGuid + ".jpg");
        }
        ASSERT_EQ(s.sent(kEdit).size(), 1u);
        // In both cases the edit form keeps the old guid and the topic id.
        EXPECT_EQ(s.sent(kEdit).front().formValue("uploadimgguid"), kOldGuid);
        EXPECT_EQ(s.sent(kEdit).front().formValue("topicid"), "42");
        // An edit calls editPostSuccess instead of postSuccess and shows no new-topic toast, and
        // the composer is gone by 1.3 s.
        EXPECT_EQ(s.list->said, std::vector<std::string>{"editPostSuccess"});
        EXPECT_FALSE(s.toastShows("发帖成功"));
        s.advance(1.3);
        EXPECT_FALSE(s.showing());
        // Releasing the held download lets its request finish before the scene goes out of scope.
        if (early) s.server.release(kOldPicture);
    }
}

TEST(TabletTopicPost, AnUnsafeGuidNamesNoFileAndNoObject) {
    // Each of these guids, from a path-like one to an empty one, still lets the picture load. The
    // local file is named by the guid's MD5 hex, no upload is sent, and the edit form carries the
    // guid unchanged.
    for (const std::string& guid : std::vector<std::string>{"../x", std::string(65, 'a'), "a b", ""}) {
        SCOPED_TRACE(guid);
        Scene s;
        pf::Value t = topic(s.server.host());
        t["uploadimgguid"] = guid;
        s.open(&t);
        ASSERT_TRUE(s.runUntil([&] { return s.composer->selectedImage() != nullptr; }));
        EXPECT_TRUE(pf::Files::exists(pf::Paths::join(pf::Paths::tmp(), pf::md5Hex(guid) + ".jpg")));
        s.sendAndWait(kEdit);
        EXPECT_TRUE(s.sent("/zivarodudorur/").empty());
        EXPECT_EQ(s.sent(kEdit).front().formValue("uploadimgguid"), guid);
    }
}

TEST(TabletTopicPost, EditFailuresKeepTheComposerOpen) {
    struct Case {
        tk::Reply reply;
        std::string toast;
    };
    // The 1011 toast for an edit differs from the new-topic one. Other results and a dropped
    // connection give the general failure toast.
    const std::vector<Case> cases = {
        {tk::Reply::jsonText(R"({"result":1010})"), "登录信息过期，请重新登录"},
        {tk::Reply::jsonText(R"({"result":1011})"), "发帖过于频繁"},
        {tk::Reply::jsonText(R"({"result":2})"), "发帖失败"},
        {tk::Reply::close(), "发帖失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        Scene s;
        s.editReply = c.reply;
        pf::Value t = topic(s.server.host());
        // An empty picture URL means there is no picture, so the edit form's guid is empty.
        t["uploadimgurl"] = "";
        s.open(&t);
        s.sendAndWait(kEdit);
        EXPECT_FALSE(s.waiting());
        EXPECT_TRUE(s.toastShows(c.toast));
        EXPECT_EQ(s.sent(kEdit).front().formValue("uploadimgguid"), "");
        // Even 2 s after a failure the composer is still shown and no delegate callback has been
        // made.
        s.advance(2);
        EXPECT_TRUE(s.showing());
        EXPECT_TRUE(s.list->said.empty());
    }
}

TEST(TabletTopicPost, CancellingAndClosing) {
    {
        // Cancelling an untouched composer asks nothing, closes within 0.3 s and does not call
        // cancelPost.
        Scene s;
        s.open();
        s.composer->cancelButtonClick();
        EXPECT_TRUE(s.ui.dialogs().empty());
        s.advance(0.3);
        EXPECT_FALSE(s.showing());
        EXPECT_TRUE(s.list->said.empty());
    }
    Scene s;
    s.open();
    // A 1572x1000 picture is kept at height 500, half its size. The album popover closes after the
    // pick, and the picture waits in the temp folder under the composer's guid.
    s.pickPicture({1572, 1000});
    EXPECT_EQ(s.composer->selectedImage()->size().height, 500);
    EXPECT_TRUE(pf::PopoverController::visiblePopovers().empty());
    const std::string guid = s.composer->imageGuid();
    const std::string file = pf::Paths::join(pf::Paths::tmp(), guid + ".jpg");
    EXPECT_TRUE(pf::Files::exists(file));
    // With a picture, cancelling asks for confirmation, and the continue button keeps the composer
    // open.
    s.composer->cancelButtonClick();
    EXPECT_EQ(s.dialogMessage(), "您确定要取消发帖吗？");
    ASSERT_TRUE(s.ui.tapDialogButton("继续发帖"));
    s.advance(0.5);
    EXPECT_TRUE(s.showing());
    // 900 characters of content turn the counter red.
    s.fill("title", std::string(900, 'x'));
    EXPECT_EQ(s.composer->countLabel()->textColor(), pf::Color::red255());
    s.composer->cancelButtonClick();
    // Confirming calls cancelPost and closes over 0.2 s. The composer is then reset: empty fields,
    // prompt shown, counter back to 30 in black, no picture or delete button, the temp file
    // deleted, a new guid and imageIsUpload false.
    ASSERT_TRUE(s.ui.tapDialogButton("是的"));
    EXPECT_EQ(s.list->said, std::vector<std::string>{"cancelPost"});
    EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*s.composer->view()), 0.2);
    s.advance(0.3);
    EXPECT_FALSE(s.showing());
    EXPECT_EQ(s.composer->titleTextField()->text(), "");
    EXPECT_EQ(s.composer->infoTextView()->text(), "");
    EXPECT_FALSE(s.composer->infoPromptView()->isHidden());
    EXPECT_EQ(s.composer->countLabel()->text(), "30");
    EXPECT_EQ(s.composer->countLabel()->textColor(), pf::Color::black());
    EXPECT_EQ(s.composer->selectedImage(), nullptr);
    EXPECT_TRUE(s.composer->deleteImageButton()->isHidden());
    EXPECT_FALSE(pf::Files::exists(file));
    EXPECT_NE(s.composer->imageGuid(), guid);
    EXPECT_FALSE(s.composer->imageIsUpload());
}

TEST(TabletTopicPost, KeyboardFramesAndTheEmojiSwitch) {
    Scene s;
    s.open();
    struct Frame {
        std::shared_ptr<pf::View> view;
        double upY, upHeight, downY, downHeight;
    };
    auto& c = *s.composer;
    // Each view's y and height with the keyboard up and down; the composer opens in the down
    // layout.
    const std::vector<Frame> frames = {
        {c.infoBottomView(), 40, 320, 66.5, 635},  {c.infoBgView(), 136, 105, 136, 420},
        {c.infoTextView(), 5, 95, 5, 410},          {c.infoPromptView(), 5, 95, 5, 410},
        {c.faceBtn(), 254, 50, 569, 50},            {c.addImageView(), 254, 50, 569, 50},
        {c.deleteImageButton(), 249, 20, 564, 20}, {c.countLabel(), 288, 18, 603, 18},
    };
    for (const auto& f : frames) EXPECT_EQ(f.view->frame().y(), f.downY);
    for (const bool up : {true, false}) {
        // Each notification animates the panel over 0.25 s, and 0.3 s later every view has the
        // matching frame.
        pf::NotificationCenter::defaultCenter().post(up ? pf::Keyboard::kWillShowNotification
                                                        : pf::Keyboard::kWillHideNotification);
        EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*c.infoBottomView()), 0.25);
        s.advance(0.3);
        for (const auto& f : frames) {
            EXPECT_EQ(f.view->frame().y(), up ? f.upY : f.downY) << f.view->name();
            EXPECT_EQ(f.view->frame().height(), up ? f.upHeight : f.downHeight) << f.view->name();
        }
    }
    // While the title field has focus, the face button is hidden and a click on it opens no emoji
    // board.
    ASSERT_TRUE(s.ui.tap(c.titleTextField()));
    EXPECT_TRUE(c.istitlefeild());
    EXPECT_TRUE(c.faceBtn()->isHidden());
    c.faceButtonClick();
    EXPECT_FALSE(c.isEmojiKeyBoard());
    EXPECT_EQ(c.keyBoard(), nullptr);
    // While the content field has focus, the face button shows and toggles the emoji board on and
    // off, with the text view keeping focus.
    ASSERT_TRUE(s.ui.tap(c.infoTextView()));
    EXPECT_FALSE(c.istitlefeild());
    EXPECT_FALSE(c.faceBtn()->isHidden());
    c.faceButtonClick();
    EXPECT_TRUE(c.isEmojiKeyBoard());
    EXPECT_TRUE(c.infoTextView()->isFirstResponder());
    c.faceButtonClick();
    EXPECT_FALSE(c.isEmojiKeyBoard());
}

// Where the user writes stays in sight: the panel above the emoji board, the counter in
// the panel; the album then shows over no keyboard, its thumbnails inside the popover.
TEST(TabletTopicPost, TheEmojiBoardAndTheAlbumLeaveThePanelInSight) {
    Scene s;
    s.open();
    auto& c = *s.composer;
    auto& keyboard = pf::Keyboard::shared();
    ASSERT_TRUE(s.ui.tap(c.infoTextView()));
    s.advance(0.3);
    ASSERT_TRUE(s.ui.tap(c.faceBtn()));
    s.advance(0.3);
    ASSERT_TRUE(c.isEmojiKeyBoard());
    ASSERT_EQ(keyboard.inputView(), c.keyBoard()->emojKeyBorad());
    const auto panel = c.infoBottomView();
    // The panel's bounds are converted to window coordinates (a null view means the window) so
    // they can be compared with the keyboard frame.
    const pf::Rect inWindow = panel->convertRect(panel->bounds(), nullptr);
    EXPECT_FALSE(inWindow.intersects(keyboard.frame())) << "the board covers the panel";
    // A control lies wholly inside the panel when its intersection with the panel's bounds equals
    // its own frame.
    for (const auto& v : std::vector<std::shared_ptr<pf::View>>{c.countLabel(), c.faceBtn(), c.addImageView()}) {
        EXPECT_TRUE(panel->bounds().intersection(v->frame()) == v->frame()) << v->name() << " leaves the panel";
    }

    ASSERT_TRUE(s.ui.tap(c.addImageView()));
    ASSERT_TRUE(s.ui.tapDialogButton("相册"));
    s.advance(1);
    // Choosing the album hides the keyboard, removes its input window and takes focus from the
    // text view.
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(keyboard.inputWindow(), nullptr) << "the emoji board stays over the album";
    EXPECT_FALSE(c.infoTextView()->isFirstResponder());
    const auto popovers = pf::PopoverController::visiblePopovers();
    ASSERT_EQ(popovers.size(), 1u);
    const auto& box = popovers[0]->containerView();
    // Walking up from the picker's grid must reach the popover's container, which proves the grid
    // is drawn inside the popover; the grid must also have some height.
    const auto grid = std::dynamic_pointer_cast<pf::ScrollView>(s.ui.findName("pickerGrid"));
    ASSERT_TRUE(grid);
    const pf::View* holder = grid.get();
    while (holder && holder != box.get()) holder = holder->superview();
    EXPECT_EQ(holder, box.get());
    EXPECT_GT(grid->frame().height(), 0);
}

TEST(TabletTopicPost, AlbumPopoverAnchorBySystemVersion) {
    // On 8.0 the popover points down from a rect at x 375, 65 below the image view's y and of its
    // size. On 7.1 it points from the image view's frame shifted by the panel's origin. Both
    // versions show the photo library.
    for (const std::string version : {"8.0", "7.1"}) {
        SCOPED_TRACE(version);
        Scene s(version);
        s.open();
        s.composer->addImageViewTap();
        ASSERT_FALSE(s.ui.dialogs().empty());
        EXPECT_EQ(s.ui.dialogs().back()->buttonTitles(), (std::vector<std::string>{"拍照", "相册"}));
        ASSERT_TRUE(s.ui.tapDialogButton("相册"));
        s.advance(1);
        const auto popovers = pf::PopoverController::visiblePopovers();
        ASSERT_EQ(popovers.size(), 1u);
        EXPECT_EQ(popovers[0]->popoverArrowDirection(), pf::PopoverArrowDirection::Down);
        const pf::Rect at = popovers[0]->presentedFromRect();
        const pf::Rect image = s.composer->addImageView()->frame();
        if (version == "8.0") {
            EXPECT_EQ(at, (pf::Rect{375, image.y() + 65, image.width(), image.height()}));
        } else {
            const pf::Rect panel = s.composer->infoBottomView()->frame();
            EXPECT_EQ(at, (pf::Rect{panel.x() + image.x(), panel.y() + image.y(), image.width(), image.height()}));
        }
        const auto picker = std::dynamic_pointer_cast<pf::ImagePickerController>(popovers[0]->contentViewController());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->sourceType(), pf::ImagePickerSourceType::PhotoLibrary);
    }
    Scene s;
    s.open();
    // With no camera available, the camera button shows no picker at all.
    pf::ImagePickerController::setSourceTypeAvailable(pf::ImagePickerSourceType::Camera, false);
    s.composer->addImageViewTap();
    ASSERT_TRUE(s.ui.tapDialogButton("拍照"));
    s.advance(1);
    EXPECT_TRUE(pf::ImagePickerController::showingPickers().empty());
}

} // namespace tablet_topic_post_test
