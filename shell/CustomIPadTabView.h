#pragma once
// The tablet side bar each tablet tab root draws at its left: the user's avatar and name, a
// row per tab with the root's row marked, and a dot on the interaction row while anything is
// unread. Touching a row switches tabs. It follows the account and unread notifications
// while it lives.
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class CustomIPadTabView : public pf::View {
public:
    static constexpr double kWidth = 108;
    static constexpr double kRowsTop = 132;
    static constexpr double kRowHeight = 50;
    static constexpr const char* kLoggedOutName = "我";

    CustomIPadTabView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}
    ~CustomIPadTabView() override;
    // row: the tab index − 1 of the root that draws it; −1 marks none.
    static std::shared_ptr<CustomIPadTabView> initWithHighlightIndex(int row);

    const std::shared_ptr<pf::ImageView>& headerImageView() const { return m_headerImageView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::View>& unreadView() const { return m_unreadView; }
    void setUnreadView(std::shared_ptr<pf::View> view) { m_unreadView = std::move(view); }

    void touchesBegan(const pf::TouchSet& touches, const pf::Event* event) override;

    // Notification handlers.
    void userLoginSuccess();
    void userLogoutSuccess();
    void lououtSuccess();
    void userHeaderImageDidChanged();
    void userNameDidChanged();
    void getAllUnreadInfo(const pf::Notification& notification);

private:
    void observe();
    void loadHeaderImage();
    void loadName();
    void showLoggedOut();
    // The placeholder, then the picture at url once it arrives ("": the placeholder alone).
    void showAvatar(const std::string& url);

    std::shared_ptr<pf::ImageView> m_headerImageView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::View> m_unreadView;
};
