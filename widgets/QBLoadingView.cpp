#include "widgets/QBLoadingView.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetric.h"

namespace {

struct Geometry {
    double side;
    double radius;
    const char* face;
    pf::Size faceSize;
    double faceTop;
    double captionHeight;
    double fontSize;
};

const Geometry& geometry() {
    static const Geometry phone{127, 5, "load_face_dark.png", {36, 43}, 28, 45, 18};
    static const Geometry pad{175, 10, "ipad_load_face_dark.png", {47, 58}, 39, 55, 24};
    return pf::isPad() ? pad : phone;
}

} // namespace

std::shared_ptr<QBLoadingView> QBLoadingView::initWithTitleText(const std::string& titleText) {
    pf::Rect frame = pf::isPad() ? pf::Rect{0, 0, 1024, 768} : pf::Screen::mainScreen().bounds();
    return initWithTitleText(titleText, frame);
}

std::shared_ptr<QBLoadingView> QBLoadingView::initWithTitleText(const std::string& titleText, const pf::Rect& frame) {
    auto view = std::make_shared<QBLoadingView>(Token{}, frame);
    view->loadData();
    view->loadSubiews(titleText);
    view->doanimation();
    return view;
}

std::shared_ptr<QBLoadingView> QBLoadingView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<QBLoadingView>(Token{}, frame);
}

std::shared_ptr<QBLoadingView> QBLoadingView::loadMoreStrip(const pf::Rect& frame, double faceX) {
    auto strip = initWithFrame(frame);
    strip->setBackgroundColor(pf::Color::rgb(235, 235, 235));
    auto face = pf::ImageView::create({faceX, 8, 22, 25});
    face->setImage(pf::Image::named("load_face_dark.png"));
    strip->addSubview(face);
    auto label = pf::Label::create({face->frame().maxX() + 12, 15, 100, 15});
    label->setText("加载更多...");
    label->setTextColor(pf::Color::rgb(126, 126, 126));
    label->setFont(pf::Font::systemFont(14));
    label->setBackgroundColor(pf::Color::clear());
    strip->addSubview(label);
    strip->setHidden(true);
    return strip;
}

std::shared_ptr<QBLoadingView> QBLoadingView::initWithFrame(const pf::Rect& frame, int type,
                                                            const std::string& titleText) {
    auto view = std::make_shared<QBLoadingView>(Token{}, frame);
    view->loadBand(type, titleText);
    return view;
}

void QBLoadingView::loadData() { m_stop = true; }

void QBLoadingView::loadSubiews(const std::string& titleText) {
    const Geometry& g = geometry();
    const pf::Rect b = bounds();
    const double x = (b.width() - g.side) / 2;
    const double y = (b.height() - g.side) / 2 - 20;

    auto box = pf::View::create({x, y, g.side, g.side});
    box->setName("box");
    box->setBackgroundColor(pf::Color::rgb(41, 41, 41));
    box->setAlpha(0.7);
    box->layer().setCornerRadius(g.radius);
    addSubview(box);

    m_lightFaceView = pf::ImageView::create(
        {x + (g.side - g.faceSize.width) / 2, y + g.faceTop, g.faceSize.width, g.faceSize.height});
    m_lightFaceView->setName("lightFaceView");
    m_lightFaceView->setImage(pf::Image::named(g.face));
    addSubview(m_lightFaceView);

    auto caption = pf::Label::create({x, m_lightFaceView->frame().maxY(), g.side, g.captionHeight});
    caption->setName("titleLabel");
    caption->setBackgroundColor(pf::Color::clear());
    caption->setText(titleText);
    caption->setTextAlignment(pf::TextAlignment::Center);
    caption->setTextColor(pf::Color::white(0.8));
    caption->setFont(pf::Font::systemFont(g.fontSize));
    caption->setAdjustsFontSizeToFitWidth(true);
    caption->setMinimumScaleFactor(0.5);
    addSubview(caption);
}

void QBLoadingView::loadBand(int type, const std::string& titleText) {
    if (type < 0 || type > 2) return;
    const double s = pf::isPad() ? 1024 : pf::Screen::mainScreen().bounds().width();
    auto band = pf::View::create({0, 0, s, 60});
    band->setAlpha(0.8);
    band->setBackgroundColor(type == 0 ? pf::Color::rgb(68, 140, 203) : pf::Color::rgb(235, 235, 235));
    addSubview(band);
    const pf::Font font = pf::Font::systemFont(15);
    auto label = pf::Label::create();
    label->setFont(font);
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setBackgroundColor(pf::Color::clear());
    if (type == 2) {
        auto face = pf::ImageView::create({s / 320 * 135, 11, 30, 37});
        face->setImage(pf::Image::named("load_face_dark"));
        band->addSubview(face);
        label->setText("加载更多...");
        double h = pf::TextMetric::size(label->text(), font, {s, 60}).height;
        label->setFrame({face->frame().maxX() + 12, (60 - h) / 2, s, h});
    } else {
        label->setText(titleText);
        double h = pf::TextMetric::size(titleText, font, {s, 60}).height;
        label->setFrame({0, (60 - h) / 2, s, h});
    }
    band->addSubview(label);
    setAlpha(0);
}

void QBLoadingView::setHidden(bool hidden) {
    if (hidden == isHidden()) return;
    pf::View::setHidden(hidden);
    if (hidden) {
        m_stop = true;
        ++m_loop;
        m_animating = false;
        if (m_lightFaceView) {
            m_lightFaceView->layer().removeAllAnimations();
            m_lightFaceView->layer().setOpacity(1);
        }
        m_dimPass = true;
    } else {
        m_stop = false;
        doanimation();
    }
}

void QBLoadingView::doanimation() {
    if (m_stop || !m_lightFaceView) return;
    std::weak_ptr<QBLoadingView> weak = sharedSelf<QBLoadingView>();
    const unsigned loop = ++m_loop;
    const double target = m_dimPass ? kFaceDimOpacity : 1.0;
    m_dimPass = !m_dimPass;
    m_animating = true;
    auto face = m_lightFaceView;
    pf::View::animate(
        kPassDuration, [face, target] { face->setAlpha(target); },
        [weak, loop](bool) {
            auto self = weak.lock();
            if (!self || loop != self->m_loop) return;
            self->m_animating = false;
            if (!self->m_stop) self->doanimation();
        });
}
