#pragma once
// What the two system-message details share: the title wrapping onto as many lines as it
// needs (up to 100), the date under it and the text below, read-only. The tablet page lies
// inside its content area `bottomView`.
#include "data/CMMessage.h"
#include "messages/MessageBarScreen.h"
#include "platform/Forward.h"

#include <memory>
#include <string>

class SystemMessageDetail : public MessageBarScreen {
public:
    SystemMessageDetail(Token token, std::string barTitle, bool tablet);

    void setMessage(CMMessage message) { m_message = std::move(message); }
    const CMMessage& message() const { return m_message; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<pf::TextView>& textView() const { return m_textView; }

private:
    void loadSubviews();

    bool m_tablet;
    CMMessage m_message;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
    std::shared_ptr<pf::TextView> m_textView;
};
