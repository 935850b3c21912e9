#pragma once
// A button: a title, title colour, picture and background picture for each state (a state
// without its own falls back to the normal one), a title font, and the control's events.
// The title label and image view are the button's own parts, kept in step with its state.
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImageSlot.h"

#include <map>
#include <optional>
#include <string>

namespace pf {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
    explicit Button(Token token, ButtonType type = ButtonType::Custom, const Rect& frame = {});
    // The platform's "button with type".
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom, const Rect& frame = {}) {
        return std::make_shared<Button>(Token{}, type, frame);
    }

    ButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, ControlStates state = ControlState::Normal);
    std::string title(ControlStates state) const;
    void setTitleColor(const Color& color, ControlStates state = ControlState::Normal);
    Color titleColor(ControlStates state) const;
    void setTitleShadowColor(const Color& color, ControlStates state = ControlState::Normal);
    Color titleShadowColor(ControlStates state) const;
    // A picture set by hand replaces any remote picture for that state still on its way.
    void setImage(ImagePtr image, ControlStates state = ControlState::Normal);
    ImagePtr image(ControlStates state) const;
    // The state's picture from url, as ImageView::setImageWithURL: the placeholder at once,
    // the picture once it is in unless the state was given another picture or address since.
    void setImageWithURL(const std::string& url, ControlStates state, ImagePtr placeholder = nullptr,
                         RemoteImageCompletion completion = {});
    // The remote address the state's picture shows or waits for, empty when none.
    std::string imageURL(ControlStates state) const;
    void setBackgroundImage(ImagePtr image, ControlStates state = ControlState::Normal);
    ImagePtr backgroundImage(ControlStates state) const;

    std::string currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    ImagePtr currentImage() const { return image(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImage(state()); }

    // The title's label: its font is the button's title font.
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    void setShowsTouchWhenHighlighted(bool on) { m_showsTouch = on; }
    bool adjustsImageWhenHighlighted() const { return m_adjustsHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on) { m_adjustsHighlighted = on; }
    bool adjustsImageWhenDisabled() const { return m_adjustsDisabled; }
    void setAdjustsImageWhenDisabled(bool on) { m_adjustsDisabled = on; }
    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& e) { m_contentInsets = e; }
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& e) { m_titleInsets = e; }
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& e) { m_imageInsets = e; }

    // Title width plus picture width, by the taller of the two, plus the content insets.
    Size sizeThatFits(Size size) const override;
    std::string displayText() const override { return currentTitle(); }
    std::string displayImageName() const override;

protected:
    void stateDidChange() override;

private:
    template <class T>
    static std::optional<T> lookup(const std::map<ControlStates, T>& m, ControlStates s);
    void refresh();
    void putImage(ImagePtr image, ControlStates state);

    ButtonType m_type;
    std::map<ControlStates, std::string> m_titles;
    std::map<ControlStates, Color> m_titleColors;
    std::map<ControlStates, Color> m_shadowColors;
    std::map<ControlStates, ImagePtr> m_images;
    std::map<ControlStates, ImagePtr> m_backgrounds;
    std::map<ControlStates, RemoteImageSlot> m_remoteImages;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    bool m_showsTouch = false;
    bool m_adjustsHighlighted = true;
    bool m_adjustsDisabled = true;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
};

} // namespace pf
