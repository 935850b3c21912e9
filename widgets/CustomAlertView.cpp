/*
 * Builds the toast's content and runs its fade sequence. Every initWithFrame starts from a view
 * that ignores touches. The text forms then add either the centred dark box or one of the typed
 * layouts, and the known forms leave the view at alpha 0, ready for show. show fades in and
 * schedules disappear after the hold, while disappear fades out and removes the view from its
 * superview. m_showing numbers the shows, so a timer or completion from an earlier show sees a
 * different number and does nothing.
 */
#include "widgets/CustomAlertView.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetric.h"

#include <algorithm>

namespace {

constexpr const char* kLoadMoreText = "加载更多...";
constexpr const char* kFacePicture = "load_face_dark";

// The width the typed forms span: the screen on the phone, the landscape tablet's 1024.
double spanWidth() { return pf::isPad() ? 1024 : pf::Screen::mainScreen().bounds().width(); }

// A clear-backed, centred label in one system font; callers choose the frame, some from the
// measured text height and some fixed.
std::shared_ptr<pf::Label> centredLabel(const pf::Rect& frame, const std::string& text, double fontSize,
                                        const pf::Color& color) {
    auto label = pf::Label::create(frame);
    label->setBackgroundColor(pf::Color::clear());
    label->setText(text);
    label->setFont(pf::Font::systemFont(fontSize));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setTextColor(color);
    return label;
}

} // namespace

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame(const pf::Rect& frame) {
    auto toast = std::make_shared<CustomAlertView>(Token{}, frame);
    // A toast only tells: a touch on it goes to what lies under it.
    toast->setUserInteractionEnabled(false);
    return toast;
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame(const pf::Rect& frame, const std::string& titleText) {
    auto toast = initWithFrame(frame);
    toast->loadBox(titleText);
    return toast;
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame(const pf::Rect& frame, int type,
                                                                const std::string& titleText) {
    auto toast = initWithFrame(frame);
    toast->loadTyped(type, titleText);
    return toast;
}

void CustomAlertView::loadBox(const std::string& text) {
    setBackgroundColor(pf::Color::clear());
    const pf::Font font = pf::Font::systemFont(15);
    // The text is measured at 15 points within 300×40, word-wrapped. The box is the text width
    // plus 20, but at least 200 (250 on tablet): text 120 wide gives a 200-wide box, and text 260
    // wide gives 280.
    pf::Size measured = pf::TextMetric::size(text, font, {300, 40}, pf::LineBreakMode::WordWrap);
    double minimum = pf::isPad() ? 250 : 200;
    double w = std::max(measured.width + 20, minimum);
    pf::Rect f = frame();
    // The box is 60 high: a 480-high frame puts its top at (480 − 104) / 2 = 188.
    auto box = pf::View::create({(f.width() - w) / 2, (f.height() - 44 - 60) / 2, w, 60});
    box->setName("box");
    box->setBackgroundColor(pf::Color::black());
    box->setAlpha(0.8);
    box->layer().setCornerRadius(pf::isPad() ? 10 : 7);
    addSubview(box);
    // The label is as tall as the measured text and centred in the 60-point box. It stays on one
    // line even if the measurement wrapped.
    auto label = centredLabel({0, (60 - measured.height) / 2, w, measured.height}, text, 15, pf::Color::whiteColor());
    label->setNumberOfLines(1);
    box->addSubview(label);
    // The toast starts invisible until show fades it in.
    setAlpha(0);
}

void CustomAlertView::loadTyped(int type, const std::string& text) {
    const double s = spanWidth();
    // The text is measured across the full span at 15 points. Cases 0 and 2 centre their label by
    // this height: an 18-high text in the 40-point band sits at y = 11.
    const double textHeight = pf::TextMetric::size(text, pf::Font::systemFont(15), {s, 40}).height;
    const pf::Color grey73 = pf::Color::rgb(73, 73, 73);
    switch (type) {
    case 0: {
        auto band = pf::View::create({0, 0, s, 40});
        band->setBackgroundColor(pf::Color::rgb(68, 140, 203));
        band->setAlpha(0.8);
        addSubview(band);
        band->addSubview(centredLabel({0, (40 - textHeight) / 2, s, textHeight}, text, 15, pf::Color::whiteColor()));
        break;
    }
    case 1: {
        auto band = pf::View::create({0, 0, s, 40});
        band->setBackgroundColor(pf::Color::rgb(235, 235, 235));
        addSubview(band);
        // This form uses a fixed 15-high label at y = 15 rather than the measured height.
        band->addSubview(centredLabel({0, 15, s, 15}, text, 14, pf::Color::rgb(169, 169, 169)));
        break;
    }
    case 2: {
        auto band = pf::View::create({0, 0, s, 60});
        band->setBackgroundColor(pf::Color::rgb(235, 235, 235));
        band->setAlpha(0.8);
        addSubview(band);
        // The face's x scales from 135 on a 320 span: s = 375 gives 375 / 320 × 135 ≈ 158.2. The
        // label starts 12 points past the face and shows the fixed load-more caption instead of
        // the passed text.
        auto face = pf::ImageView::create({s / 320 * 135, 11, 30, 37});
        face->setImage(pf::Image::named(kFacePicture));
        band->addSubview(face);
        band->addSubview(
            centredLabel({face->frame().maxX() + 12, (60 - textHeight) / 2, s, textHeight}, kLoadMoreText, 15, grey73));
        break;
    }
    case 3: {
        // The 240-wide box is centred on the phone (s / 2 − 120). On the tablet, 392 centres it in
        // the 1024 span, since 392 + 120 = 512.
        double x = pf::isPad() ? 392 : s / 2 - 120;
        auto box = pf::View::create({x, 175, 240, 158});
        box->setBackgroundColor(pf::Color::whiteColor());
        addSubview(box);
        auto face = pf::ImageView::create({87, 20, 65, 78});
        face->setImage(pf::Image::named(kFacePicture));
        box->addSubview(face);
        box->addSubview(centredLabel({0, 115, 240, 19}, text, 20, grey73));
        break;
    }
    default: return; // an empty view at alpha 1
    }
    setAlpha(0);
}

void CustomAlertView::show() {
    auto self = sharedSelf<CustomAlertView>();
    // With no shared owner, nothing animates.
    if (!self) return;
    // A later show takes over: the hold and fade-out of an earlier one no longer apply.
    const unsigned showing = ++m_showing;
    pf::View::animate(
        kFadeInDuration, [self] { self->setAlpha(1); },
        [self, showing](bool) {
            // A show started during this fade-in has raised m_showing, so this completion
            // schedules no hold of its own.
            if (showing != self->m_showing) return;
            // The timer holds the toast until it fires, as the platform's timers hold their target.
            pf::Environment::current().runLoop().after(kHoldDuration, [self, showing] {
                // The number is checked again when the timer fires. For example, show 1's timer
                // running after show 2 began sees 1 ≠ 2 and leaves the fade-out to show 2's timer.
                if (showing == self->m_showing) self->disappear();
            });
        });
}

void CustomAlertView::disappear() {
    auto self = sharedSelf<CustomAlertView>();
    if (!self) return;
    // The current number is recorded without being raised, so a show called during this fade-out
    // makes the completion skip the removal.
    const unsigned showing = m_showing;
    pf::View::animate(
        kFadeOutDuration, [self] { self->setAlpha(0); },
        [self, showing](bool) {
            // A transparent toast left behind would pile up in its view for the whole session;
            // one shown again meanwhile stays.
            if (showing == self->m_showing) self->removeFromSuperview();
        });
}
