#pragma once
// The family of microblog composers: a text view with a placeholder, a GB 18030 byte counter
// against a limit, the face keyboard lying under the system keyboard, buttons that insert a
// topic mark, a mention mark or faces, one option switch, and a send that hands the text to
// the microblog manager and closes at once; the manager tells its delegate of the outcome.
// Each member differs only by its Kind. Phone members are pushed screens with their own bar;
// tablet members are panels their host keeps at alpha 0 between uses.
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "widgets/QBFaceKeyBoard.h"
#include "widgets/QBFaceKeyBoardDelegate.h"
#include "widgets/QBNavgationbar.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class WeiboComposer : public pf::ViewController, public pf::TextViewDelegate, public QBFaceKeyBoardDelegate {
public:
    enum class Option { RepostToo, CommentToo, None };
    enum class Send { Comment, Repost, Message };

    struct Kind {
        bool tablet;
        const char* title;       // phone bar title (tablet: none)
        bool boldTitle;          // bold system font 20.5
        const char* leftPicture; // phone bar pictures, loaded by path as "png"
        const char* rightPicture;
        size_t limit; // GB 18030 bytes
        const char* overLimitText;
        const char* emptyText; // null: an empty text is sent as kBlankRepostText
        Option option;
        Send send;
        const char* placeholder; // the placeholder's name and text
        bool logsPage;           // phone comment analytics
        bool tintsBar;           // phone repost and invitation

        // The same send as a tablet panel: no bar of its own, no page log.
        constexpr Kind onTablet() const {
            Kind panel = *this;
            panel.tablet = true;
            panel.title = "";
            panel.boldTitle = false;
            panel.leftPicture = nullptr;
            panel.rightPicture = nullptr;
            panel.logsPage = false;
            panel.tintsBar = false;
            return panel;
        }
    };

    static constexpr const char* kBlankRepostText = "转发微博";
    static constexpr const char* kOkTitle = "确定";
    static constexpr const char* kCaptionFormatPrefix = "同时评论给 ";
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kKeyboardAnimation = 0.1;
    static constexpr double kPhoneFaceHeight = 216;
    static constexpr double kTabletFaceHeight = 352;
    static constexpr double kButtonsHeight = 40;
    static constexpr double kPanelWidth = 600;
    static constexpr double kPanelHeight = 700;

    WeiboComposer(Token token, const Kind& kind) : pf::ViewController(token), m_kind(kind) {}
    ~WeiboComposer() override;

    const Kind& kind() const { return m_kind; }
    int64_t weiboID() const { return m_weiboID; }
    void setWeiboID(int64_t id) { m_weiboID = id; }
    const std::string& nickName() const { return m_nickName; }
    void setNickName(std::string name) { m_nickName = std::move(name); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadIphoneSubviews();
    void loadSubviews();
    // Tablet repost panel: an empty text, the caption with the nickname, the counter.
    void reloadData();

    // Actions.
    void jingButtonClick();
    void atButtonClick();
    void faceButtonClick();
    void optionButtonClick();
    void sendButtonClick();
    void bakcButtonClick();
    void textViewDidChange(pf::TextView& textView) override;
    void faceKeyboardDidClick(const std::string& text) override;
    void keyboardWillShowNotification(const pf::Notification& n);
    void keyboardWillHideNotification(const pf::Notification& n);
    void keyboardWillChangeFrameNotification(const pf::Notification& n);

    void checkTextLength();
    static bool stringContainsEmoji(const std::string& text);
    // The text less what the delete key takes from its end.
    static std::string textAfterDelete(const std::string& text);

    const std::shared_ptr<pf::TextView>& myTextView() const { return m_myTextView; }
    const std::shared_ptr<pf::Label>& placeholderLabel() const { return m_placeholderLabel; }
    const std::shared_ptr<pf::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<pf::View>& buttonsView() const { return m_buttonsView; }
    // repostButton or commentButton; null for the invitation.
    const std::shared_ptr<pf::Button>& optionButton() const { return m_optionButton; }
    const std::shared_ptr<pf::Label>& commentLabel() const { return m_commentLabel; }
    const std::shared_ptr<QBFaceKeyBoard>& faceKeyBoard() const { return m_faceKeyBoard; }
    const std::shared_ptr<QBNavgationbar>& customBar() const { return m_customBar; }
    // The tablet panel (commentView / repostView).
    const std::shared_ptr<pf::View>& panelView() const { return m_panelView; }
    bool systemKeyboardIsHidden() const { return m_systemKeyboardIsHidden; }
    double viewHeight() const { return m_viewHeight; }

protected:
    // Registers the keyboard observers; the members' factories call it once made.
    void observeKeyboard();
    // A member made from its layout, observing the keyboard.
    template <class Member>
    static std::shared_ptr<Member> fromLayoutWithKeyboard(const std::string& nibName) {
        auto composer = pf::ViewController::fromLayout<Member>(nibName);
        composer->observeKeyboard();
        return composer;
    }

private:
    void buildEditor(const std::shared_ptr<pf::View>& host, const pf::Rect& textFrame);
    std::shared_ptr<pf::Button> barButton(const std::string& title, const pf::Rect& frame,
                                          void (WeiboComposer::*action)());
    void insertText(const std::string& text);
    void showAlert(const std::string& text);
    void close();
    void resizeForKeyboard(double keyboardHeight);
    double topOfText() const;

    Kind m_kind;
    int64_t m_weiboID = 0;
    std::string m_nickName;
    std::shared_ptr<pf::TextView> m_myTextView;
    std::shared_ptr<pf::Label> m_placeholderLabel;
    std::shared_ptr<pf::Label> m_countLabel;
    std::shared_ptr<pf::View> m_buttonsView;
    std::shared_ptr<pf::Button> m_optionButton;
    std::shared_ptr<pf::Label> m_commentLabel;
    std::shared_ptr<QBFaceKeyBoard> m_faceKeyBoard;
    std::shared_ptr<QBNavgationbar> m_customBar;
    std::shared_ptr<pf::View> m_panelView;
    bool m_systemKeyboardIsHidden = true;
    double m_viewHeight = 0;
};
