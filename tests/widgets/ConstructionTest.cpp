/*
 * Compile-time checks that each widget, controller and service class can be made only through its
 * own factory, not by direct construction. buildableOutside is true when T can be built from the
 * given arguments, either directly or by passing an empty brace list first for a token parameter.
 * Each static_assert requires it to be false for that class's argument list. The file has no
 * runtime tests: a class that becomes constructible from outside stops the build.
 */
#include "data/QBServiceManager.h"
#include "data/QBServiceRequests.h"
#include "data/WDServiceManager.h"
#include "data/WDUserManager.h"
#include "widgets/AlertWebImageView.h"
#include "widgets/BookShopController.h"
#include "widgets/CustomAlertView.h"
#include "widgets/JCNavigationController.h"
#include "widgets/LoadView.h"
#include "widgets/NIVRefreshTableFooterView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBButton.h"
#include "widgets/QBDirectImage.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QZAlertView.h"
#include "widgets/SingleButtonsView.h"
#include "widgets/WDWebHeadView.h"
#include "widgets/WDWebViewWithImage.h"
#include "widgets/WaterflowCell.h"
#include "widgets/WaterflowView.h"
#include "widgets/XHBaseNavigationController.h"
#include "widgets/XHBaseTabBarController.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace construction_test {

// Whether code outside T could build it from these arguments without its factory, also by
// passing `{}` where the constructor wants the class's token. A view built that way would
// lack what its factory adds (subviews, targets, delegates).
template <class T, class... Args>
constexpr bool buildableOutside = std::is_constructible_v<T, Args...> || requires(Args... args) {
    // `{}` stands for the token. If the token could be default-built outside T, this would compile
    // and the assert would fail.
    T({}, args...);
};

// The argument lists are a frame for most views, extra strings or a delegate for some, and none
// for controllers and managers.
static_assert(!buildableOutside<QZAlertView, pf::Rect>);
static_assert(!buildableOutside<QBAlertView, std::string, std::string, std::weak_ptr<pf::AlertViewDelegate>,
                                std::string, std::vector<std::string>>);
static_assert(!buildableOutside<CustomAlertView, pf::Rect> && !buildableOutside<QBLoadingView, pf::Rect>);
static_assert(!buildableOutside<LoadView, pf::Rect> && !buildableOutside<QBRequesFailedView, pf::Rect>);
static_assert(!buildableOutside<QBNavgationbar, pf::Rect> && !buildableOutside<SingleButtonsView, pf::Rect>);
static_assert(!buildableOutside<NIVRefreshTableHeaderView, pf::Rect>);
static_assert(!buildableOutside<NIVRefreshTableFooterView, pf::Rect>);
static_assert(!buildableOutside<QBDirectImage, pf::Rect> && !buildableOutside<WDWebHeadView, pf::Rect>);
static_assert(!buildableOutside<AlertWebImageView, pf::Rect> && !buildableOutside<WaterflowView, pf::Rect>);
static_assert(!buildableOutside<WaterflowCell, std::string>);
static_assert(!buildableOutside<QBWebViewWithImage, pf::Rect, std::string, std::string>);
static_assert(!buildableOutside<WDWebViewWithImage, pf::Rect, std::string, std::string>);
static_assert(!buildableOutside<QBButton, pf::ButtonType, pf::Rect> && !buildableOutside<BookShopController>);
static_assert(!buildableOutside<JCNavigationController, std::shared_ptr<pf::ViewController>>);
static_assert(!buildableOutside<XXNavigationController, std::shared_ptr<pf::ViewController>>);
static_assert(!buildableOutside<XHBaseNavigationController, std::shared_ptr<pf::ViewController>>);
static_assert(!buildableOutside<XHBaseTabBarController>);
static_assert(!buildableOutside<QBServiceManager> && !buildableOutside<WDServiceManager>);
static_assert(!buildableOutside<WDUserManager>);
// Here the arguments are a function returning a string, a bool and the class's nested Reports
// type.
static_assert(!buildableOutside<QBServiceRequests, std::function<std::string()>, bool, QBServiceRequests::Reports>);

} // namespace construction_test
