// The phone topic composer against a loopback server: checks and counters, the new-topic
// request and its outcomes, the picture and its upload, and editing a topic.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "forum/QBLunTanPostViewController.h"
#include "forum/TopicPostForm.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <utility>
#include <vector>
#include "platform/foundation/SourceDirectory.h"

namespace topic_post_test {

// Drives the phone topic composer in a test scene whose requests go to a loopback fake server, and
// checks what it sends and shows. Each test builds a fresh Scene, which logs a user in, routes the
// new-topic, edit and old-picture paths and answers every other PUT with a settable reply. Tests
// then open the composer, fill or type into it, press send and wait on the request log and the
// waiting box. The reply fields are read on the server's thread and changed from the test, so both
// sides take the shared mutex. Tests cover the checks and counters, the query, the outcomes,
// picking and uploading a picture, and editing a topic.
constexpr const char* kInsert = "/mivost/inserttopic";
constexpr const char* kEdit = "/mivost/EditTopic";
constexpr const char* kOldPicture = "/pictures/old.jpg";

// Bytes of a blank 40 by 30 JPEG; the edit test expects a downloaded picture of width 40.
std::string oldPictureBytes() { return *pf::Image::blank({40, 30}, 1, "old")->jpegData(1.0); }

// What the server's handlers read goes before the server, so it outlives the server's thread.
struct ServerFirst {
    // Guards the three replies below, which tests swap on the main thread while the server's
    // thread reads them.
    std::mutex mutex;
    // The success result comes as a string here and as an integer in editReply; the composer
    // accepts both.
    tk::Reply insertReply = tk::Reply::jsonText(R"({"result":"1000"})");
    tk::Reply editReply = tk::Reply::jsonText(R"({"result":1000})");
    // Served by the fallback to every PUT, so it decides whether a picture upload succeeds.
    tk::Reply putReply = tk::Reply::empty(200);
    tk::FakeServer server;
};

// Records what the composer hands back after a successful edit: one title, content, time entry per
// call and the last image.
struct Editor : QBLunTanPostViewControllerDelegate {
    void lunTanPostDidEdit(QBLunTanPostViewController&, const std::string& title, const std::string& content,
                           const std::string& time, const pf::ImagePtr& image) override {
        told.push_back({title, content, time});
        picture = image;
    }
    std::vector<std::vector<std::string>> told;
    pf::ImagePtr picture;
};

struct Scene : ServerFirst, tk::TestScene {
    // Passing the server's host sends the app's requests to the loopback server.
    Scene() : tk::TestScene({.serverHost = server.host()}) {
        env().device().screenHeight = 568;
        window->setFrame({0, 0, 320, 568});
        // A logged-in user; the pkey holds &, + and = so the tests can check it survives query
        // escaping.
        pf::Value record = pf::Value::object();
        record["sid"] = "7";
        record["pkey"] = "k+1&=";
        WDUserManager::setLocalUserInfo(record);
        server.route(kInsert, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return insertReply;
        });
        server.route(kEdit, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return editReply;
        });
        // A fixed route for the picture that the edit tests name in the topic's picture URL.
        server.route(kOldPicture, tk::Reply::bytes(oldPictureBytes(), "image/jpeg"));
        // Any path without a route gets 404, except PUTs, which get putReply.
        server.setFallback([this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            return r.method == "PUT" ? putReply : tk::Reply::empty(404);
        });
    }
    // Type 1 opens the composer in edit mode with the delegate and the topic's fields; other types
    // open it for a new topic. advance(1) lets the push animation finish.
    void open(int type = 0, pf::Value info = {}) {
        home = pf::ViewController::create();
        nav = pf::NavigationController::create(home);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        post = type == 1 ? QBLunTanPostViewController::initWithNibName()
                         : QBLunTanPostViewController::initWithNibName("QBLunTanPostViewController");
        post->setType(type);
        if (type == 1) {
            post->setDelegate(editor);
            post->setInfoDictionary(std::move(info));
        }
        nav->pushViewController(post, true);
        advance(1);
    }
    // Sets both texts and calls the change handlers itself, so counters, prompt and send colour
    // update as they would after typing. The title handler runs first, so the counter ends on the
    // content.
    void fill(const std::string& title, const std::string& text) {
        post->titleTextField()->setText(title);
        post->textFieldTextDidChanged();
        post->infoTextView()->setText(text);
        post->textViewDidChange(*post->infoTextView());
    }
    template <class Cond>
    bool until(Cond cond) {
        return runUntil([&] { return cond(); });
    }
    // Matches on a substring of the path, so a path prefix selects all uploads.
    std::vector<tk::RecordedRequest> sent(const std::string& pathPart) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path.find(pathPart) != std::string::npos) out.push_back(r);
        return out;
    }
    // Walks up from the label holding the text, so only text inside a CustomAlertView counts as a
    // toast.
    bool toastShows(const std::string& text) const {
        auto label = ui.findText(text);
        for (pf::View* v = label.get(); v; v = v->superview())
            if (dynamic_cast<CustomAlertView*>(v)) return true;
        return false;
    }
    // The composer is waiting while its loading view is visible.
    bool waiting() const { return !post->loadingView()->isHidden(); }
    // Opens the picture sheet, chooses the album button and hands the picker a blank image of the
    // given size.
    void pickPicture(pf::Size size) {
        post->addImageButtonClick();
        ASSERT_TRUE(ui.tapDialogButton("相册"));
        advance(1);
        ASSERT_TRUE(ui.pickImage(pf::Image::blank(size, 1, "picked")));
        advance(1);
    }
    // Sends and waits until the composer is idle again or leaving.
    void sendAndWait(size_t topicRequestsBefore, const char* path = kInsert) {
        // The first wait ends when a new topic request arrives or the box hides without one, which
        // is what a failed check or upload does.
        post->sendButtonClick();
        ASSERT_TRUE(until([&] { return sent(path).size() > topicRequestsBefore || !waiting(); }));
        // After a success the box may still be up while the composer prepares to leave, so the
        // delegate call or the success toast also end the wait.
        ASSERT_TRUE(until([&] { return !waiting() || !editor->told.empty() || toastShows("发帖成功"); }));
        // A tiny step lets work queued by the reply, such as a toast, run before the test looks.
        advance(0.001);
    }

    std::shared_ptr<pf::ViewController> home;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<QBLunTanPostViewController> post;
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
};

// Limits are counted in UTF-16 units: 30 for the title and 860 for the content. The checks run in
// a fixed order: blank title, blank content, title length, then content length.
TEST(TopicPost, ChecksRunInOrderAndCountUtf16Units) {
    const std::string emoji = "\xF0\x9F\x98\x80"; // two UTF-16 units
    struct Case {
        std::string title, text, toast;
    };
    // Exactly at both limits, so the first case must send.
    const std::string t30(30, 'a');
    const std::string x860(860, 'x');
    // The second case reaches the limits with an emoji: 28 + 2 = 30 and 858 + 2 = 860. With 29
    // letters the title reaches 31. The last two cases fix the order: a blank content is reported
    // before a long title, and a long title before a long content.
    const std::vector<Case> cases = {
        {t30, x860, ""},
        {std::string(28, 'a') + emoji, std::string(858, 'x') + emoji, ""},
        {std::string(31, 'a'), "x", "您输入标题字数过多\n请检查后重试"},
        {std::string(29, 'a') + emoji, "x", "您输入标题字数过多\n请检查后重试"},
        {"t", std::string(861, 'x'), "您输入内容字数过多\n请检查后重试"},
        {"t", std::string(859, 'x') + emoji, "您输入内容字数过多\n请检查后重试"},
        {" \t ", "x", "请输入帖子标题"},
        {"", "", "请输入帖子标题"},
        {"t", " \t ", "请输入有效的帖子内容"},
        {std::string(31, 'a'), "", "请输入有效的帖子内容"},
        {std::string(31, 'a'), std::string(861, 'x'), "您输入标题字数过多\n请检查后重试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + "|" + std::to_string(c.text.size()));
        // A fresh scene per case, so no earlier request or toast leaks into the next one.
        Scene s;
        s.open();
        s.fill(c.title, c.text);
        if (c.toast.empty()) {
            s.sendAndWait(0);
            ASSERT_EQ(s.sent(kInsert).size(), 1u);
            // The title goes out encoded with nonLossyASCIIEncode.
            EXPECT_EQ(s.sent(kInsert).front().queryValue("topictitle"), pf::nonLossyASCIIEncode(c.title));
        } else {
            // A failed check shows its toast without the waiting box and sends nothing, even two
            // seconds later.
            s.post->sendButtonClick();
            EXPECT_TRUE(s.toastShows(c.toast));
            EXPECT_FALSE(s.waiting());
            s.advance(2);
            EXPECT_TRUE(s.sent(kInsert).empty());
        }
    }
}

// The counter shows 30 or 860 minus the units typed, in red below zero. The send title is red only
// once both fields hold text.
TEST(TopicPost, CounterAndSendColourFollowTyping) {
    Scene s;
    s.open();
    const pf::Color grey = pf::Color::rgb(135, 135, 135);
    const pf::Color red = pf::Color::rgb(207, 47, 32);
    EXPECT_EQ(s.post->bar()->titleLabel()->text(), "发帖");
    EXPECT_EQ(s.post->rightBtn()->titleColor(pf::ControlState::Normal), grey);
    // Two characters in the title: 30 - 2 = 28.
    ASSERT_TRUE(s.ui.typeInto(*s.post->titleTextField(), "标题"));
    EXPECT_TRUE(s.post->istitlefeild());
    EXPECT_EQ(s.post->countLabel()->text(), "28");
    s.post->faceBtn(); // ignored while the title is edited
    EXPECT_EQ(s.post->keyBoard(), nullptr);
    EXPECT_TRUE(s.post->titleTextField()->isFirstResponder());
    EXPECT_EQ(s.post->rightBtn()->titleColor(pf::ControlState::Normal), grey);
    // Moving to the content switches the counter to it: 860 - 2 = 858.
    ASSERT_TRUE(s.ui.typeInto(*s.post->infoTextView(), "正文"));
    EXPECT_FALSE(s.post->istitlefeild());
    EXPECT_TRUE(s.post->promptTextView()->isHidden());
    EXPECT_EQ(s.post->countLabel()->text(), "858");
    EXPECT_EQ(s.post->rightBtn()->titleColor(pf::ControlState::Normal), red);
    // The face button toggles the text view's input view between the emoji keyboard and the system
    // keyboard.
    s.post->faceBtn();
    EXPECT_TRUE(s.post->isEmojiKeyBoard());
    EXPECT_EQ(s.post->infoTextView()->inputView(), s.post->keyBoard()->emojKeyBorad());
    s.post->faceBtn();
    EXPECT_FALSE(s.post->isEmojiKeyBoard());
    EXPECT_EQ(s.post->infoTextView()->inputView(), nullptr);
    // fill ends on the content handler, so the counter still reads 858. Only the title handler
    // shows 30 - 32 = -2.
    s.fill(std::string(32, 'a'), "正文");
    EXPECT_EQ(s.post->countLabel()->text(), "858");
    s.post->textFieldTextDidChanged();
    EXPECT_EQ(s.post->countLabel()->text(), "-2");
    EXPECT_EQ(s.post->countLabel()->textColor(), pf::Color::red255());
    s.fill(" ", "");
    EXPECT_FALSE(s.post->promptTextView()->isHidden());
    EXPECT_EQ(s.post->countLabel()->textColor(), pf::Color::black());
    EXPECT_EQ(s.post->rightBtn()->titleColor(pf::ControlState::Normal), grey);
}

// The query keys come in a fixed order. The title is trimmed before sending, while the content
// goes out as typed, backslash, spaces and newline included.
TEST(TopicPost, NewTopicQueryGoesInOrderWithTextsAsTyped) {
    Scene s;
    s.open();
    s.fill("  A&B=C+D 好  ", " 正文\\u & = + \n");
    s.sendAndWait(0);
    // Sending writes the trimmed title back into the field.
    EXPECT_EQ(s.post->titleTextField()->text(), "A&B=C+D 好");
    ASSERT_EQ(s.sent(kInsert).size(), 1u);
    const auto r = s.sent(kInsert).front();
    EXPECT_EQ(r.method, "POST");
    std::vector<std::string> keys;
    // r.query keeps the order the keys were sent in, so the whole order is compared.
    for (const auto& [k, v] : r.query) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"method", "topiccontent", "sid", "topictitle", "uploadimgguid",
                                              "uploadimgformat", "pkey"}));
    EXPECT_EQ(r.queryValue("method"), "inserttopic");
    EXPECT_EQ(r.queryValue("topiccontent"), pf::nonLossyASCIIEncode(" 正文\\u & = + \n"));
    EXPECT_EQ(r.queryValue("topictitle"), pf::nonLossyASCIIEncode("A&B=C+D 好"));
    EXPECT_EQ(r.queryValue("sid"), "7");
    // With no picture the guid is empty, but the format is still ".jpg".
    EXPECT_EQ(r.queryValue("uploadimgguid"), "");
    EXPECT_EQ(r.queryValue("uploadimgformat"), ".jpg");
    EXPECT_EQ(r.queryValue("pkey"), "k+1&=");
}

// Only a success result of 1000, here as a string, shows the success toast and leaves the
// composer. Other numbers, a non-JSON body and a dropped connection all show the failure toast.
// The frequency result 1011 has a toast of its own.
TEST(TopicPost, NewTopicOutcomes) {
    struct Case {
        tk::Reply reply;
        std::string toast;
        bool leaves;
    };
    const std::vector<Case> cases = {
        {tk::Reply::jsonText(R"({"result":"1000"})"), "发帖成功", true},
        {tk::Reply::jsonText(R"({"result":1011})"), "发帖频率过于频繁", false},
        {tk::Reply::jsonText(R"({"result":1010})"), "发帖失败", false},
        {tk::Reply::jsonText(R"({"result":"7"})"), "发帖失败", false},
        {tk::Reply::text("<html>"), "发帖失败", false},
        {tk::Reply::close(), "发帖失败", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast + c.reply.body);
        Scene s;
        s.insertReply = c.reply;
        s.open();
        s.fill("title", "text");
        s.sendAndWait(0);
        EXPECT_FALSE(s.waiting());
        EXPECT_TRUE(s.toastShows(c.toast));
        // The composer stays at 0.9 seconds and, on success, is gone by 1.1, so it leaves after
        // about one second.
        s.advance(0.9);
        EXPECT_EQ(s.nav->topViewController(), s.post);
        s.advance(0.2);
        EXPECT_EQ(s.nav->topViewController() != s.post, c.leaves);
        // On failure both texts stay, so the user can send again.
        if (!c.leaves) {
            EXPECT_EQ(s.post->titleTextField()->text(), "title");
            EXPECT_EQ(s.post->infoTextView()->text(), "text");
        }
    }
}

// A picture wider than 786 is scaled to that width: 1572 by 1000 becomes 786 by 500. It gets a
// 32-hex-digit guid and a JPEG file named after it in the temporary folder. A failed upload keeps
// the picture not uploaded. Once it is uploaded, a failed topic request does not upload it again.
TEST(TopicPost, PictureSheetScalingFileAndUploadKey) {
    Scene s;
    s.open();
    s.post->addImageButtonClick();
    ASSERT_FALSE(s.ui.dialogs().empty());
    EXPECT_EQ(s.ui.dialogs().back()->buttonTitles(), (std::vector<std::string>{"拍照", "相册", "取消"}));
    // With the camera reported unavailable, the camera button opens no picker.
    pf::ImagePickerController::setSourceTypeAvailable(pf::ImagePickerSourceType::Camera, false);
    ASSERT_TRUE(s.ui.tapDialogButton("拍照"));
    s.advance(1);
    EXPECT_TRUE(pf::ImagePickerController::showingPickers().empty());
    pf::ImagePickerController::setSourceTypeAvailable(pf::ImagePickerSourceType::Camera, true);

    // At exactly 786 wide the picture keeps its size.
    s.pickPicture({786, 300});
    EXPECT_EQ(s.post->selectedImage()->size().width, 786);
    s.pickPicture({1572, 1000});
    const std::string guid = s.post->imageGuid();
    EXPECT_TRUE(std::regex_match(guid, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(s.post->selectedImage()->size().width, 786);
    EXPECT_EQ(s.post->selectedImage()->size().height, 500);
    EXPECT_FALSE(s.post->deleteButton()->isHidden());
    EXPECT_TRUE(pf::Files::exists(pf::Paths::join(pf::Paths::tmp(), guid + ".jpg")));

    // The upload fails: the next send uploads again under the same key.
    s.putReply = tk::Reply::empty(500);
    s.fill("title", "text");
    s.post->sendButtonClick();
    ASSERT_TRUE(s.until([&] { return !s.waiting(); }));
    s.advance(0.001);
    EXPECT_TRUE(s.toastShows("图片上传失败"));
    EXPECT_TRUE(s.sent(kInsert).empty());
    EXPECT_FALSE(s.post->imageIsUpload());
    // Uploaded, then the topic request fails: the next send does not upload again.
    s.putReply = tk::Reply::empty(200);
    s.insertReply = tk::Reply::jsonText(R"({"result":1011})");
    // This time the upload succeeds and the topic request gets 1011, which marks the picture as
    // uploaded.
    s.sendAndWait(0);
    EXPECT_TRUE(s.post->imageIsUpload());
    s.insertReply = tk::Reply::jsonText(R"({"result":1000})");
    // One topic request was already sent, so the wait looks for a second one.
    s.sendAndWait(1);
    const auto puts = s.sent("/zivarodudorur/");
    // Two PUTs in all, the failed one and the successful one, and both under the same guid.
    ASSERT_EQ(puts.size(), 2u);
    for (const auto& put : puts) {
        EXPECT_EQ(put.method, "PUT");
        EXPECT_EQ(put.path, "/zivarodudorur/" + guid + ".jpg");
    }
    ASSERT_EQ(s.sent(kInsert).size(), 2u);
    for (const auto& r : s.sent(kInsert)) EXPECT_EQ(r.queryValue("uploadimgguid"), guid);
}

// The album sample's second picture, 480 by 360, is under 786 wide and so keeps its size. It shows
// on the add button and brings up the delete button.
TEST(TopicPost, APictureTappedInThePickersGridShowsInTheComposer) {
    Scene s;
    pf::ImagePickerController::setPhotoLibraryFolder(pf::sourceDirectory() + "/sample/album");
    s.open();
    s.post->addImageButtonClick();
    ASSERT_TRUE(s.ui.tapDialogButton("相册"));
    s.advance(1);
    ASSERT_TRUE(s.ui.findText("取消"));
    ASSERT_TRUE(s.ui.tapAccessibilityLabel("照片 2"));
    s.advance(1);
    EXPECT_TRUE(pf::ImagePickerController::showingPickers().empty());
    ASSERT_TRUE(s.post->selectedImage());
    EXPECT_EQ(s.post->selectedImage()->name(), "album-2.png");
    EXPECT_EQ(s.post->selectedImage()->size(), (pf::Size{480, 360}));
    ASSERT_TRUE(s.post->addImageButton()->image(pf::ControlState::Normal));
    EXPECT_EQ(s.post->addImageButton()->image(pf::ControlState::Normal)->name(), "album-2.png");
    EXPECT_FALSE(s.post->deleteButton()->isHidden());
}

// After deleting the picture nothing is uploaded and the topic goes out with an empty guid.
TEST(TopicPost, DeletingThePictureSendsTheEmptyGuid) {
    Scene s;
    s.open();
    s.pickPicture({100, 100});
    s.post->deleteButtonClick();
    EXPECT_TRUE(s.post->deleteButton()->isHidden());
    EXPECT_EQ(s.post->selectedImage(), nullptr);
    s.fill("title", "text");
    s.sendAndWait(0);
    EXPECT_TRUE(s.sent("/zivarodudorur/").empty());
    EXPECT_EQ(s.sent(kInsert).front().queryValue("uploadimgguid"), "");
}

// Topic fields as the edit screen receives them. Title and content are encoded with
// nonLossyASCIIEncode, and the picture URL points at the loopback server's old picture, or is
// empty.
pf::Value topic(const std::string& host, bool withPicture) {
    pf::Value t = pf::Value::object();
    t["topicid"] = 42;
    t["topictitle"] = pf::nonLossyASCIIEncode("京剧 & 昆曲");
    t["topiccontent"] = pf::nonLossyASCIIEncode("好戏\n");
    t["uploadimgurl"] = withPicture ? "http://" + host + kOldPicture : "";
    t["uploadimgguid"] = "0123456789abcdef0123456789abcdef";
    return t;
}

// With early set the server holds the old picture, so the send happens before it downloads and the
// delegate gets no image. Otherwise the test waits for the 40-wide picture and its file under the
// topic's guid. In both runs the edit goes out form-encoded with the topic's guid and nothing is
// uploaded.
TEST(TopicPost, EditingSendsTheTopicsGuidWithoutUploading) {
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early);
        Scene s;
        if (early) s.server.hold(kOldPicture);
        s.open(1, topic(s.server.host(), true));
        EXPECT_EQ(s.post->bar()->titleLabel()->text(), "编辑");
        EXPECT_EQ(s.post->titleTextField()->text(), "京剧 & 昆曲");
        EXPECT_EQ(s.post->infoTextView()->text(), "好戏\n");
        EXPECT_TRUE(s.post->promptTextView()->isHidden());
        EXPECT_FALSE(s.post->deleteButton()->isHidden());
        // An edited topic's picture counts as uploaded from the start, which is why no PUT
        // follows.
        EXPECT_TRUE(s.post->imageIsUpload());
        if (!early) {
            ASSERT_TRUE(s.until([&] { return s.post->selectedImage() != nullptr; }));
            EXPECT_EQ(s.post->selectedImage()->size().width, 40);
            EXPECT_TRUE(pf::Files::exists(pf::Paths::join(pf::Paths::tmp(), "0123456789abcdef0123456789abcdef.jpg")));
        }
        s.sendAndWait(0, kEdit);
        EXPECT_TRUE(s.sent("/zivarodudorur/").empty());
        ASSERT_EQ(s.sent(kEdit).size(), 1u);
        const auto r = s.sent(kEdit).front();
        EXPECT_EQ(r.formValue("sid"), "7");
        EXPECT_EQ(r.formValue("topicid"), "42");
        EXPECT_EQ(r.formValue("topictitle"), pf::nonLossyASCIIEncode("京剧 & 昆曲"));
        EXPECT_EQ(r.formValue("topiccontent"), pf::nonLossyASCIIEncode("好戏\n"));
        EXPECT_EQ(r.formValue("uploadimgguid"), "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(r.formValue("uploadimgformat"), ".jpg");
        EXPECT_EQ(r.formValue("pkey"), "k+1&=");
        ASSERT_EQ(s.editor->told.size(), 1u);
        EXPECT_EQ(s.editor->told[0][0], pf::nonLossyASCIIEncode("京剧 & 昆曲"));
        EXPECT_EQ(s.editor->told[0][1], pf::nonLossyASCIIEncode("好戏\n"));
        // The time handed to the delegate has the form hour:minute.
        EXPECT_TRUE(std::regex_match(s.editor->told[0][2], std::regex("[0-2][0-9]:[0-5][0-9]")));
        EXPECT_EQ(s.editor->picture != nullptr, !early);
        s.advance(0.9);
        EXPECT_EQ(s.nav->topViewController(), s.post);
        s.advance(0.2);
        EXPECT_NE(s.nav->topViewController(), s.post);
        // Lets the held picture request finish before the scene is destroyed.
        if (early) s.server.release(kOldPicture);
    }
}

// For a failure result, a non-JSON body and a dropped connection, the edit hides the box and shows
// its failure toast. It leaves the delegate uncalled and keeps the composer open. Deleting the
// picture first makes the edit carry an empty guid.
TEST(TopicPost, EditFailuresLeaveTheWaitingState) {
    for (const auto& reply : {tk::Reply::jsonText(R"({"result":1010})"), tk::Reply::text("x"), tk::Reply::close()}) {
        Scene s;
        s.editReply = reply;
        s.open(1, topic(s.server.host(), false));
        s.post->deleteButtonClick();
        s.sendAndWait(0, kEdit);
        EXPECT_FALSE(s.waiting());
        EXPECT_TRUE(s.toastShows("发送失败!"));
        EXPECT_EQ(s.sent(kEdit).front().formValue("uploadimgguid"), "");
        EXPECT_TRUE(s.editor->told.empty());
        s.advance(2);
        EXPECT_EQ(s.nav->topViewController(), s.post);
    }
}

// Opening the composer logs the page begin and focuses the title. A 216-high keyboard shrinks the
// text view over 0.25 seconds and moves the counter and picture row with it. While a send runs the
// loading view covers the whole view. The page end is logged once the composer has left.
TEST(TopicPost, KeyboardAnalyticsAndTheWaitingBox) {
    Scene s;
    s.open();
    const auto log = pf::Analytics::shared().pageLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "begin lumo_iphone_luntan_fatie_in");
    EXPECT_TRUE(s.post->titleTextField()->isFirstResponder());
    // Height of the text view without a keyboard, 568 - 104 - 20 - 60 = 384; with the keyboard up
    // it is 384 - 216 = 168.
    const double full = 568 - 104 - 20 - 60;
    EXPECT_TRUE(s.post->bKeyBoardHide());
    pf::Value info = pf::Value::object();
    info[pf::Keyboard::kBoundsUserInfoKey] = pf::Keyboard::valueFromRect({0, 0, 320, 216});
    pf::NotificationCenter::defaultCenter().post(pf::Keyboard::kWillShowNotification, info);
    EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*s.post->infoTextView()), 0.25);
    s.advance(0.3);
    EXPECT_EQ(s.post->infoTextView()->frame().height(), full - 216);
    EXPECT_EQ(s.post->countLabel()->frame().y(), s.post->infoTextView()->frame().maxY());
    // The picture row sits 20 below the text view.
    EXPECT_EQ(s.post->addImageBottomView()->frame().y(), s.post->infoTextView()->frame().maxY() + 20);
    s.post->sendButtonClick(); // ends editing: the keyboard goes down
    s.advance(0.3);
    EXPECT_FALSE(s.post->bKeyBoardHide());
    EXPECT_EQ(s.post->infoTextView()->frame().height(), full);

    // While a send runs the box takes every touch, the bar's back button included.
    s.server.hold(kInsert);
    s.fill("title", "text");
    s.post->sendButtonClick();
    ASSERT_TRUE(s.waiting());
    EXPECT_EQ(s.post->loadingView()->frame(), s.post->view()->bounds());
    s.ui.tapAt({20, 40});
    s.advance(1);
    EXPECT_EQ(s.nav->topViewController(), s.post);
    s.server.release(kInsert);
    ASSERT_TRUE(s.until([&] { return !s.waiting(); }));
    // The success reply makes the composer leave after about a second; 1.2 covers that, and the
    // page end is logged.
    s.advance(1.2);
    EXPECT_EQ(pf::Analytics::shared().pageLog().back(), "end lumo_iphone_luntan_fatie_out");
}

} // namespace topic_post_test
