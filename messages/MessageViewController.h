#pragma once
// The phone message centre "消息中心": four entries (comments received, likes, letters,
// system messages) with unread badges. Each time it comes into view it asks the server for
// the four counts; an entry pushes its list. Tells the shell it is shown ("iscenter" "YES")
// and, once popped, that it is not ("NO").
#include "messages/MessageBarScreen.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"

#include <array>
#include <memory>
#include <string>

class MessageViewController : public MessageBarScreen, public pf::HttpRequestDelegate {
public:
    static constexpr int kEntries = 4;
    // Per entry, in order: the reply field of its count, its icon and its title.
    static const std::array<const char*, kEntries> kCountFields;
    static const std::array<const char*, kEntries> kIcons;
    static const std::array<const char*, kEntries> kTitles;

    explicit MessageViewController(Token token) : MessageBarScreen(token, "消息中心", false) {}
    static std::shared_ptr<MessageViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Popped by any way: the shell is told the centre closed.
    void didMoveToParentViewController(pf::ViewController* parent) override;

    // Asks for the four unread counts.
    void loadData();
    // Puts the last reply on screen.
    void LableLoad();
    // Hidden for "0" (shown again for any other text); "..." from four characters on; as wide
    // as the text plus 6 points per character on the same centre, a circle for one character.
    static void labelBgWithLabel(pf::Label& label);
    // Tells the shell the centre is shown.
    void ismark();
    void UnHide();

    void MessageBtn();
    void ZanBtn();
    void SixinBtn();
    void XinTongBtn();

    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    // How many count requests have ended, answered or failed.
    int repliesHandled() const { return m_repliesHandled; }

    const std::shared_ptr<pf::View>& MessageView() const { return m_messageView; }
    const std::shared_ptr<pf::View>& entryView(int i) const { return m_views[static_cast<size_t>(i)]; }
    const std::shared_ptr<pf::Button>& entryButton(int i) const { return m_buttons[static_cast<size_t>(i)]; }
    const std::shared_ptr<pf::ImageView>& entryImageView(int i) const { return m_icons[static_cast<size_t>(i)]; }
    const std::shared_ptr<pf::Label>& numberLabel(int i) const { return m_badges[static_cast<size_t>(i)]; }
    const pf::Value& dic() const { return m_dic; }

private:
    int m_repliesHandled = 0;
    void loadEntries();
    void push(const std::shared_ptr<pf::ViewController>& target);

    pf::Value m_dic;
    std::shared_ptr<pf::View> m_messageView;
    std::array<std::shared_ptr<pf::View>, kEntries> m_views;
    std::array<std::shared_ptr<pf::Button>, kEntries> m_buttons;
    std::array<std::shared_ptr<pf::ImageView>, kEntries> m_icons;
    std::array<std::shared_ptr<pf::Label>, kEntries> m_badges;
};
