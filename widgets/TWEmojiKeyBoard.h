#pragma once
// An emoji keyboard a screen puts in place of the system keyboard of one text view or
// field: four sections of emoji from the bundle list "EmojisList", a page of the emoji used
// most recently (the file "tmp/emojiRecords.plist" in the app home, newest first, at most
// 24), tabs, page dots, a delete tab and a close button. A tap types an emoji at the cursor;
// holding shows it magnified and types it on release.
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {
class LongPressGestureRecognizer;
class TapGestureRecognizer;
class TextInput;
} // namespace pf

class TWEmojiKeyBoard : public pf::ScrollViewDelegate,
                        public pf::GestureRecognizerDelegate,
                        public std::enable_shared_from_this<TWEmojiKeyBoard> {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr int kRecentTab = 100;
    static constexpr int kDeleteTab = 105;
    static constexpr int kSectionTagBase = 2000;
    static constexpr int kRecentTagBase = 1000;
    static constexpr size_t kRecentLimit = 24;

    static std::shared_ptr<TWEmojiKeyBoard> create() { return std::make_shared<TWEmojiKeyBoard>(Token{}); }
    explicit TWEmojiKeyBoard(Token) {}

    // Builds the keyboard view; once per object.
    void createEmojiKeyBoard();
    // The keyboard becomes the input's input view at once; unbinding gives the system
    // keyboard back.
    void bindKeyBoardWithTextField(const std::shared_ptr<pf::TextInput>& textField);
    void unbindKeyBoard();
    // The close button: the bound input gives up the focus.
    void stopEdit();

    void chooseEmojiTypeAction(pf::Button& sender);
    void didSelectEmoji(pf::TapGestureRecognizer& recognizer);
    void longPressEmojiAction(pf::LongPressGestureRecognizer& recognizer);
    void showDetailEmoji(const std::shared_ptr<pf::Label>& label);
    void displayRecentlyUsedEmoji();
    void recordUsedEmoji(const std::string& emoji);

    // The recent list as stored (empty when the file is missing or unreadable).
    static std::vector<std::string> recentlyUsedEmoji();
    static std::string recordsPath();

    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    bool gestureRecognizerShouldReceiveTouch(pf::GestureRecognizer& recognizer, const pf::Touch& touch) override;

    const std::shared_ptr<pf::View>& emojKeyBorad() const { return m_emojKeyBorad; }
    const std::shared_ptr<pf::ScrollView>& emojiBackView() const { return m_emojiBackView; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::Button>& currentTypeBtn() const { return m_currentTypeBtn; }
    const std::shared_ptr<pf::ImageView>& cornerLeft() const { return m_cornerLeft; }
    const std::shared_ptr<pf::ImageView>& cornerRight() const { return m_cornerRight; }
    const std::shared_ptr<pf::ImageView>& leftLine() const { return m_leftLine; }
    const std::shared_ptr<pf::ImageView>& rightLine() const { return m_rightLine; }
    const std::shared_ptr<pf::PageControl>& pageControl() const { return m_pageControl; }
    const std::shared_ptr<pf::Label>& label() const { return m_label; }
    const std::shared_ptr<pf::ImageView>& detailEmoji() const { return m_detailEmoji; }
    const std::shared_ptr<pf::Label>& detailLabel() const { return m_detailLabel; }
    const std::shared_ptr<pf::Label>& zoomedEmoji() const { return m_zoomedEmoji; }
    std::shared_ptr<pf::TextInput> mtextField() const { return m_mtextField.lock(); }

private:
    double width() const;
    void typeEmoji(const std::string& emoji);
    std::shared_ptr<pf::TapGestureRecognizer> tapRecognizer();
    void buildSection(size_t index, const std::vector<std::string>& emoji);

    std::shared_ptr<pf::View> m_emojKeyBorad;
    std::shared_ptr<pf::ScrollView> m_emojiBackView;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::Button> m_currentTypeBtn;
    std::shared_ptr<pf::ImageView> m_cornerLeft;
    std::shared_ptr<pf::ImageView> m_cornerRight;
    std::shared_ptr<pf::ImageView> m_leftLine;
    std::shared_ptr<pf::ImageView> m_rightLine;
    std::shared_ptr<pf::PageControl> m_pageControl;
    std::shared_ptr<pf::Label> m_label;
    std::shared_ptr<pf::ImageView> m_detailEmoji;
    std::shared_ptr<pf::Label> m_detailLabel;
    std::shared_ptr<pf::Label> m_zoomedEmoji;
    std::weak_ptr<pf::TextInput> m_mtextField;
    double m_width = 0; // the screen's width when built
};
