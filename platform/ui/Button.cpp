#include "platform/ui/Button.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace pf {

Button::Button(Token token, ButtonType type, const Rect& frame)
    : Control(token, frame), m_type(type), m_titleLabel(Label::create()), m_imageView(ImageView::create()) {
    m_titleLabel->setFont(Font::systemFont(type == ButtonType::Custom ? 18 : 15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    refresh();
}

template <class T>
std::optional<T> Button::lookup(const std::map<ControlStates, T>& m, ControlStates s) {
    auto it = m.find(s);
    if (it != m.end()) return it->second;
    it = m.find(ControlState::Normal);
    if (it != m.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(const std::string& title, ControlStates state) {
    m_titles[state] = title;
    refresh();
}

std::string Button::title(ControlStates state) const { return lookup(m_titles, state).value_or(std::string()); }

void Button::setTitleColor(const Color& color, ControlStates state) {
    m_titleColors[state] = color;
    refresh();
}

Color Button::titleColor(ControlStates state) const {
    // Custom buttons draw white titles, system ones the tint blue.
    Color fallback = m_type == ButtonType::Custom ? Color::whiteColor() : Color::rgb(0, 122, 255);
    return lookup(m_titleColors, state).value_or(fallback);
}

void Button::setTitleShadowColor(const Color& color, ControlStates state) { m_shadowColors[state] = color; }

Color Button::titleShadowColor(ControlStates state) const {
    return lookup(m_shadowColors, state).value_or(Color::clear());
}

void Button::setImage(ImagePtr image, ControlStates state) {
    if (auto it = m_remoteImages.find(state); it != m_remoteImages.end()) it->second.cancel();
    putImage(std::move(image), state);
}

void Button::setImageWithURL(const std::string& url, ControlStates state, ImagePtr placeholder,
                             RemoteImageCompletion completion) {
    putImage(std::move(placeholder), state);
    std::weak_ptr<Button> weak = weakSelf<Button>();
    m_remoteImages[state].load(
        url,
        [weak, state](ImagePtr image) {
            if (auto self = weak.lock()) self->putImage(std::move(image), state);
        },
        std::move(completion));
}

std::string Button::imageURL(ControlStates state) const {
    auto it = m_remoteImages.find(state);
    return it == m_remoteImages.end() ? std::string() : it->second.url();
}

void Button::putImage(ImagePtr image, ControlStates state) {
    if (image) {
        m_images[state] = std::move(image);
    } else {
        m_images.erase(state);
    }
    refresh();
}

ImagePtr Button::image(ControlStates state) const { return lookup(m_images, state).value_or(nullptr); }

void Button::setBackgroundImage(ImagePtr image, ControlStates state) {
    if (image) {
        m_backgrounds[state] = std::move(image);
    } else {
        m_backgrounds.erase(state);
    }
    refresh();
}

ImagePtr Button::backgroundImage(ControlStates state) const { return lookup(m_backgrounds, state).value_or(nullptr); }

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
    m_titleLabel->setText(currentTitle());
    m_titleLabel->setTextColor(currentTitleColor());
    m_imageView->setImage(currentImage());
}

Size Button::sizeThatFits(Size) const {
    Size t = TextMetric::size(currentTitle(), m_titleLabel->font());
    Size i = currentImage() ? currentImage()->size() : Size{};
    if (auto bg = currentBackgroundImage(); bg && t.width == 0 && i.width == 0) i = bg->size();
    return {t.width + i.width + m_contentInsets.left + m_contentInsets.right,
            std::max(t.height, i.height) + m_contentInsets.top + m_contentInsets.bottom};
}

std::string Button::displayImageName() const {
    if (auto i = currentImage()) return i->displayName();
    if (auto b = currentBackgroundImage()) return b->displayName();
    return {};
}

} // namespace pf
