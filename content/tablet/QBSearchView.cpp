#include "content/tablet/QBSearchView.h"

#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"

namespace {

bool searchBarFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

} // namespace

std::shared_ptr<QBSearchView> QBSearchView::initWithFrame(const pf::Rect& frame, const pf::Rect& searchBarFrame,
                                                          std::weak_ptr<QBSearchViewDelegate> delegate) {
    const double y = searchBarFromSeven() ? 20 : 0;
    auto view = std::make_shared<QBSearchView>(Token{}, pf::Rect{frame.x(), y, frame.width(), frame.height()});
    view->m_shownY = y + frame.height() - 26;
    view->setBackgroundColor(QBUtil::colorWithRed(225, 225, 225));
    view->m_searchBarFrame = searchBarFrame;
    view->m_delegate = std::move(delegate);
    view->setHidden(true);
    return view;
}

void QBSearchView::layoutSubviews() {
    if (m_background) return; // built once
    auto self = sharedSelf<QBSearchView>();
    m_background = pf::ImageView::create(m_searchBarFrame);
    m_background->setImage(pf::Image::named(kBackgroundPicture));
    m_background->setUserInteractionEnabled(true);
    addSubview(m_background);
    m_cancelButton = pf::Button::create(pf::ButtonType::Custom, {m_searchBarFrame.x() + m_searchBarFrame.width() + 5,
                                                                 (frame().height() - 40) / 2, 60, 40});
    m_cancelButton->setTitle("取消");
    m_cancelButton->setTitleColor(pf::Color::black());
    m_cancelButton->titleLabel()->setFont(pf::Font::systemFont(14));
    m_cancelButton->addTarget(self, &QBSearchView::cancelButtonClick, pf::ControlEvent::TouchUpInside);
    addSubview(m_cancelButton);
    const double y = (m_searchBarFrame.height() - 30) / 2 + (searchBarFromSeven() ? 0 : 6);
    m_textField = pf::TextField::create({30, y, m_searchBarFrame.width() - 30, 30});
    m_textField->setFont(pf::Font::systemFont(14));
    m_textField->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    m_textField->setPlaceholder(m_placeHolder.empty() ? kDefaultPlaceholder : m_placeHolder);
    m_textField->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    m_textField->setReturnKeyType(pf::ReturnKeyType::Done);
    m_background->addSubview(m_textField);
}

void QBSearchView::show() {
    if (m_showing) return;
    layoutIfNeeded();
    if (m_textField) m_textField->becomeFirstResponder();
    setHidden(false);
    slideTo(m_shownY, [](QBSearchView& self) { self.m_showing = true; });
}

void QBSearchView::hide() {
    if (m_textField) m_textField->resignFirstResponder();
    slideTo(m_hiddenY, [](QBSearchView& self) {
        self.setHidden(true);
        self.m_showing = false;
        if (self.m_textField) self.m_textField->setText("");
    });
}

void QBSearchView::slideTo(double y, std::function<void(QBSearchView&)> arrived) {
    std::weak_ptr<QBSearchView> weak = sharedSelf<QBSearchView>();
    pf::View::animate(
        kSlideDuration,
        [weak, y] {
            if (auto self = weak.lock())
                self->setFrame({self->frame().x(), y, self->frame().width(), self->frame().height()});
        },
        [weak, arrived = std::move(arrived)](bool) {
            if (auto self = weak.lock()) arrived(*self);
        });
}

void QBSearchView::cancelButtonClick() {
    if (auto delegate = m_delegate.lock()) delegate->searchViewDidCancel();
}

bool QBSearchView::textFieldShouldBeginEditing(pf::TextField&) { return true; }

bool QBSearchView::textFieldShouldReturn(pf::TextField& textField) {
    const std::string text = textField.text();
    if (auto delegate = m_delegate.lock()) delegate->searchViewDidFinishEditingWithKeyWord(text);
    textField.resignFirstResponder();
    return true;
}
