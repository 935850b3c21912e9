#pragma once
// The tablet search bar: slides down from under the top bar with a text field and "取消",
// and slides back (clearing the field) when hidden.
#include "content/tablet/QBSearchViewDelegate.h"
#include "platform/Forward.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

class QBSearchView : public pf::View, public pf::TextFieldDelegate {
public:
    static constexpr double kSlideDuration = 0.2;
    static constexpr const char* kBackgroundPicture = "search_background.png";
    static constexpr const char* kDefaultPlaceholder = "请输入搜索内容";

    QBSearchView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}
    static std::shared_ptr<QBSearchView> initWithFrame(const pf::Rect& frame, const pf::Rect& searchBarFrame,
                                                       std::weak_ptr<QBSearchViewDelegate> delegate);

    void layoutSubviews() override;
    void show();
    void hide();
    void cancelButtonClick();
    bool textFieldShouldBeginEditing(pf::TextField& textField) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;

    void setDelegate(std::weak_ptr<QBSearchViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& placeHolder() const { return m_placeHolder; }
    void setPlaceHolder(std::string placeHolder) { m_placeHolder = std::move(placeHolder); }
    double shownY() const { return m_shownY; }
    bool isShowing() const { return m_showing; }
    // Null before the first layout.
    const std::shared_ptr<pf::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<pf::Button>& cancelButton() const { return m_cancelButton; }

private:
    // Moves the bar to `y`; `arrived` runs when it is there, if the bar still exists.
    void slideTo(double y, std::function<void(QBSearchView&)> arrived);

    std::weak_ptr<QBSearchViewDelegate> m_delegate;
    std::string m_placeHolder;
    pf::Rect m_searchBarFrame;
    double m_shownY = 0;
    double m_hiddenY = 20;
    bool m_showing = false;
    std::shared_ptr<pf::ImageView> m_background;
    std::shared_ptr<pf::TextField> m_textField;
    std::shared_ptr<pf::Button> m_cancelButton;
};
