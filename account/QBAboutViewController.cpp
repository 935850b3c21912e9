/*
 * Builds the about page: a navigation bar whose left button pops the page, with a read-only text
 * view below it filled from the bundle's "about" resource. aboutText() turns a missing path, an
 * unreadable file or text that is not valid UTF-8 into an empty string, so in those cases the view
 * is blank.
 */
#include "account/QBAboutViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<QBAboutViewController> QBAboutViewController::create() {
    return pf::ViewController::fromLayout<QBAboutViewController>("QBAboutViewController");
}

std::string QBAboutViewController::aboutText(const std::optional<std::string>& path) {
    if (!path) return {};
    std::optional<std::string> text = pf::Files::readFile(*path);
    // Text that fails to read or is not valid UTF-8 is logged and replaced by empty text.
    if (!text || !pf::isValidUTF8(*text)) {
        pf::devLog("about text could not be read");
        return {};
    }
    return *text;
}

std::shared_ptr<pf::TextView> QBAboutViewController::makeTextView(const pf::Rect& frame) {
    auto textView = pf::TextView::create(frame);
    textView->setName("aboutTextView");
    textView->setText(aboutText(pf::Bundle::pathForResource("about", "")));
    textView->setFont(pf::Font::systemFont(18));
    textView->setEditable(false);
    textView->setShowsVerticalScrollIndicator(false);
    textView->setShowsHorizontalScrollIndicator(false);
    return textView;
}

void QBAboutViewController::viewDidLoad() {
    const auto& device = pf::Environment::current().device();
    // The tablet uses a fixed 1024 by 768 area, while the phone uses the screen's size.
    const double w = device.isPad() ? 1024 : device.screenWidth;
    const double h = device.isPad() ? 768 : device.screenHeight;
    auto root = view();
    std::weak_ptr<QBAboutViewController> weak = sharedSelf<QBAboutViewController>();
    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("关于"), true, false);
    m_bar->setLeftButtonBlock([weak] {
        // The weak capture lets the bar's block outlive the page without keeping it alive; if the
        // page is gone, the tap does nothing.
        auto me = weak.lock();
        if (!me) return;
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
    });
    root->addSubview(m_bar);
    // Starts just under the bar and is 20 narrower than the area, leaving 10 on each side; a phone
    // width of 320 gives 300.
    m_textView = makeTextView({10, m_bar->bounds().height(), w - 20, h - 60});
    root->addSubview(m_textView);
}

void QBAboutViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_about_set_in");
}

void QBAboutViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_about_set_out");
}
