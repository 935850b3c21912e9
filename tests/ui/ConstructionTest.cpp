#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/HttpEngine.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationInteractiveTransition.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace construction_test {

// Whether code outside T could build it from these arguments without its factory, also by
// passing `{}` where the constructor wants the class's token.
template <class T, class... Args>
constexpr bool buildableOutside = std::is_constructible_v<T, Args...> || requires(Args... args) {
    T({}, args...);
};

static_assert(!buildableOutside<pf::View> && !buildableOutside<pf::View, pf::Rect>);
static_assert(!buildableOutside<pf::Window, pf::Rect>);
static_assert(!buildableOutside<pf::Label, pf::Rect> && !buildableOutside<pf::ImageView, pf::Rect>);
static_assert(!buildableOutside<pf::Button, pf::ButtonType, pf::Rect> && !buildableOutside<pf::Control, pf::Rect>);
static_assert(!buildableOutside<pf::ScrollView, pf::Rect> && !buildableOutside<pf::TextView, pf::Rect>);
static_assert(!buildableOutside<pf::TableView, pf::Rect, pf::TableViewStyle>);
static_assert(!buildableOutside<pf::TableViewCell, pf::TableViewCellStyle, std::string>);
static_assert(!buildableOutside<pf::TextField, pf::Rect> && !buildableOutside<pf::WebView, pf::Rect>);
static_assert(!buildableOutside<pf::ActivityIndicatorView, pf::ActivityIndicatorStyle>);
static_assert(!buildableOutside<pf::BadgeView, std::string, pf::Color, pf::Color, bool, pf::Color, double, bool>);
static_assert(!buildableOutside<pf::AlertView, std::string, std::string, std::weak_ptr<pf::AlertViewDelegate>,
                                std::string, std::vector<std::string>>);
static_assert(!buildableOutside<pf::ActionSheet, std::string, std::weak_ptr<pf::ActionSheetDelegate>, std::string,
                                std::string, std::vector<std::string>>);
static_assert(!buildableOutside<pf::ViewController> && !buildableOutside<pf::TabBarController>);
static_assert(!buildableOutside<pf::NavigationController, std::shared_ptr<pf::ViewController>>);
static_assert(!buildableOutside<pf::ImagePickerController> && !buildableOutside<pf::MailComposeViewController>);
static_assert(!buildableOutside<pf::PopoverController, std::shared_ptr<pf::ViewController>>);
static_assert(!buildableOutside<pf::NavigationInteractiveTransition, pf::NavigationController&>);
static_assert(!buildableOutside<pf::TapGestureRecognizer> && !buildableOutside<pf::PanGestureRecognizer>);
static_assert(!buildableOutside<pf::Application> && !buildableOutside<pf::Keyboard> && !buildableOutside<pf::Screen>);
static_assert(!buildableOutside<pf::Animator> && !buildableOutside<pf::ImageDownloadCache, std::string>);
static_assert(!buildableOutside<pf::PhotoAlbum, std::string>);
static_assert(!buildableOutside<pf::HttpEngine> && !buildableOutside<pf::HttpRequest, std::string>);
static_assert(!buildableOutside<pf::HttpConnection, pf::UrlRequest, std::weak_ptr<pf::HttpConnectionDelegate>>);
static_assert(!buildableOutside<pf::Timer> && !buildableOutside<pf::DispatchQueue, std::string>);
static_assert(!buildableOutside<pf::UserDefaults> && !buildableOutside<pf::SecretStore>);
static_assert(!buildableOutside<pf::Log> && !buildableOutside<pf::Reachability>);

// A screen's view made the way every screen makes one: its factory wires the button to the
// view, which needs the view's own shared pointer, so that work cannot be done in the
// constructor.
class Panel final : public pf::View {
public:
    Panel(Token token, const pf::Rect& frame) : pf::View(token, frame), ownedWhileConstructed(sharedSelf<Panel>()) {}
    static std::shared_ptr<Panel> create(const pf::Rect& frame) {
        auto panel = std::make_shared<Panel>(Token{}, frame);
        panel->button = pf::Button::create(pf::ButtonType::Custom, {0, 0, 40, 40});
        panel->button->addTarget(panel, &Panel::clicked, pf::ControlEvent::TouchUpInside);
        panel->addSubview(panel->button);
        return panel;
    }
    void clicked() { ++clicks; }

    bool ownedWhileConstructed;
    std::shared_ptr<pf::Button> button;
    int clicks = 0;
};

TEST(Construction, AFactoryFinishesWhatTheConstructorCannot) {
    tk::TestEnvironment t;
    auto panel = Panel::create({0, 0, 100, 100});
    EXPECT_FALSE(panel->ownedWhileConstructed);
    panel->button->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(panel->className(), "construction_test::Panel");
}

} // namespace construction_test
