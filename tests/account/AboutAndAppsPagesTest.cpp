// The about pages and the recommended-apps pages of both devices: the bundled text and its
// view, the list read from the bundle, the rows and their buttons, opening an app by the
// first scheme that opens, and rows reused for other entries.
#include "account/QBAboutViewController.h"
#include "account/QBAppListPage.h"
#include "account/QBAppViewController.h"
#include "account/QBIPadAPPViewController.h"
#include "account/QBIPadAboutViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace about_and_apps_pages_test {

std::string rectText(const pf::Rect& r) {
    auto n = [](double v) {
        std::string t = std::to_string(v);
        t.erase(t.find_last_not_of('0') + 1);
        if (t.back() == '.') t.pop_back();
        return t;
    };
    return n(r.x()) + "," + n(r.y()) + "," + n(r.width()) + "," + n(r.height());
}

// A page pushed on a navigation stack over a plain page.
struct Scene : tk::TestScene {
    explicit Scene(bool tablet, const std::string& version = "")
        : tk::TestScene({.tablet = tablet, .systemVersion = version}) {
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
    }
    void show(const std::shared_ptr<pf::ViewController>& page) {
        nav->pushViewController(page, false);
        advance(0.001);
    }
    // Another page over it and back, so it appears again.
    void comeBack() {
        nav->pushViewController(pf::ViewController::create(), false);
        nav->popViewControllerAnimated(false);
        advance(0.001);
    }
    std::shared_ptr<pf::NavigationController> nav;
};

std::shared_ptr<QBAppListPage> appsPage(Scene& s) {
    std::shared_ptr<QBAppListPage> page;
    if (pf::isPad()) {
        page = QBIPadAPPViewController::create();
    } else {
        page = QBAppViewController::create();
    }
    s.show(page);
    return page;
}

std::shared_ptr<pf::Button> rowButton(Scene& s, QBAppListPage& page, int row) {
    return s.ui.withinRow(*page.table(), pf::IndexPath::forRow(row, 0)).findName<pf::Button>("appButton");
}

pf::Value entry(const std::string& title, const std::vector<std::string>& schemes, const std::string& download) {
    pf::Value e = pf::Value::object();
    e["title"] = title;
    e["desc"] = title + " desc";
    e["icon"] = "app_icon_tingxi";
    if (!schemes.empty()) e["schemes"] = schemes;
    e["download"] = download;
    return e;
}

// MARK: About

TEST(AboutPages, ShowTheBundledTextReadOnlyWhereEachDevicePlacesIt) {
    struct Case {
        bool tablet;
        const char* version;
        const char* textFrame;
        double panelY; // tablet only
    };
    const auto path = pf::Bundle::pathForResource("about", "");
    ASSERT_TRUE(path);
    const std::string text = QBAboutViewController::aboutText(path);
    EXPECT_NE(text.find("戏曲频道"), std::string::npos);
    for (const Case& c : {Case{false, "7.0", "10,60,300,508", 0}, Case{false, "6.1", "10,40,300,508", 0},
                          Case{true, "7.0", "20,64,460,704", 0}, Case{true, "6.1", "20,64,460,704", -20}}) {
        Scene s(c.tablet, c.version);
        std::shared_ptr<pf::TextView> view;
        if (c.tablet) {
            auto page = QBIPadAboutViewController::create();
            s.show(page);
            view = page->textView();
            EXPECT_EQ(view->superview(), page->bottomView().get());
            EXPECT_EQ(page->bottomView()->frame().y(), c.panelY);
        } else {
            auto page = QBAboutViewController::create();
            s.show(page);
            view = page->textView();
            EXPECT_EQ(page->bar()->titleLabel()->text(), "关于");
        }
        EXPECT_EQ(rectText(view->frame()), c.textFrame) << c.version;
        EXPECT_EQ(view->text(), text);
        EXPECT_EQ(view->font().size, 18);
        EXPECT_FALSE(view->isEditable());
        EXPECT_FALSE(view->showsVerticalScrollIndicator());
        EXPECT_FALSE(view->showsHorizontalScrollIndicator());
    }
}

TEST(AboutPages, AMissingOrUnreadableTextReadsEmpty) {
    tk::TestScene s;
    const std::string bad = pf::Paths::tmp() + "/about_bad";
    ASSERT_TRUE(pf::Files::writeAtomic(bad, std::string("\xff\xfe broken", 9)));
    EXPECT_EQ(QBAboutViewController::aboutText(std::nullopt), "");
    EXPECT_EQ(QBAboutViewController::aboutText(pf::Paths::tmp() + "/no_such_file"), "");
    EXPECT_EQ(QBAboutViewController::aboutText(bad), "");
}

TEST(AboutPages, EachDeviceLogsItsOwnPageViews) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        std::shared_ptr<pf::ViewController> page;
        if (tablet) {
            page = QBIPadAboutViewController::create();
        } else {
            page = QBAboutViewController::create();
        }
        s.show(page);
        s.nav->popViewControllerAnimated(false);
        s.advance(0.5);
        const std::string in = tablet ? "lumo_ipad_set_about_in" : "lumo_iphone_about_set_in";
        const std::string out = tablet ? "lumo_ipad_set_about_out" : "lumo_iphone_about_set_out";
        EXPECT_EQ(pf::Analytics::shared().pageLog(), (std::vector<std::string>{"begin " + in, "end " + out}));
    }
}

// MARK: Apps

TEST(AppPages, TheListReadsOnlyAnArrayOfDictionaries) {
    tk::TestScene s;
    struct Case {
        const char* name;
        std::string bytes;
        size_t entries;
    };
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    const std::vector<Case> cases{
        {"empty file", "", 0},
        {"not a list", "garbage", 0},
        {"a dictionary", head + "<dict><key>title</key><string>x</string></dict></plist>", 0},
        {"an empty array", head + "<array/></plist>", 0},
        {"mixed",
         head + "<array><string>x</string><dict><key>title</key><string>y</string></dict><integer>3</integer></array></"
                "plist>",
         1},
    };
    for (const Case& c : cases) {
        const std::string path = pf::Paths::tmp() + "/apps.plist";
        ASSERT_TRUE(pf::Files::writeAtomic(path, c.bytes));
        EXPECT_EQ(QBAppListPage::readAppList(path).size(), c.entries) << c.name;
    }
    EXPECT_TRUE(QBAppListPage::readAppList(std::nullopt).empty());
    const auto bundled = QBAppListPage::readAppList(pf::Bundle::pathForResource("APPResource", "plist"));
    ASSERT_GE(bundled.size(), 3u);
    for (const auto& e : bundled) {
        EXPECT_EQ(pf::textAt(e, "download").rfind("https://", 0), 0u) << pf::textAt(e, "title");
        EXPECT_TRUE(pf::Bundle::pathForResource(pf::textAt(e, "icon"), "png")) << pf::textAt(e, "icon");
    }
}

TEST(AppPages, RowsFollowEachDevicesGeometry) {
    struct Case {
        bool tablet;
        double rowHeight;
        const char *icon, *title, *desc, *button;
        const char* table;
    };
    for (const Case& c :
         {Case{false, 70, "15,13,40,40", "65,15,180,20", "65,37,180,14", "250,19,56,28", "0,60,320,508"},
          Case{true, 100, "40,22.5,55,55", "110,31.5,275,19", "110,55.5,275,16", "393,36,56,28", "0,64,500,708"}}) {
        Scene s(c.tablet);
        auto page = appsPage(s);
        ASSERT_EQ(page->table()->numberOfRowsInSection(0), static_cast<int>(page->appArray().size()));
        EXPECT_EQ(rectText(page->table()->frame()), c.table);
        EXPECT_EQ(page->table()->rectForRowAtIndexPath(pf::IndexPath::forRow(0, 0)).height(), c.rowHeight);
        auto row = s.ui.withinRow(*page->table(), pf::IndexPath::forRow(0, 0));
        EXPECT_EQ(rectText(row.findName("appIcon")->frame()), c.icon);
        EXPECT_EQ(row.findName("appIcon")->layer().cornerRadius(), 5);
        EXPECT_EQ(rectText(row.findName("appTitle")->frame()), c.title);
        EXPECT_EQ(rectText(row.findName("appDesc")->frame()), c.desc);
        EXPECT_EQ(rectText(row.findName("appButton")->frame()), c.button);
        if (c.tablet) {
            EXPECT_EQ(page->table()->rectForHeaderInSection(0).height(), 20);
            EXPECT_EQ(row.findName("appSeparator"), nullptr);
        } else {
            EXPECT_EQ(rectText(row.findName("appSeparator")->frame()), "0,68,320,2");
            EXPECT_EQ(row.findName("appSeparator")->displayImageName(), "app_line.png");
        }
    }
}

TEST(AppPages, ButtonsOpenTheFirstSchemeThatOpensElseTheDownloadAddress) {
    struct Case {
        std::set<std::string> installed;
        const char* title;
        pf::Color color;
        std::vector<std::string> opened;
    };
    const pf::Color open = pf::Color::rgb(75, 81, 135);
    const pf::Color get = pf::Color::rgb(239, 61, 35);
    const std::vector<Case> cases{
        {{}, "下载", get, {"https://d.example/two"}},
        {{"second"}, "打开", open, {"second://"}},
        {{"first", "second"}, "打开", open, {"first://"}},
        {{"https"}, "下载", get, {"https://d.example/two"}}, // only listed schemes count
    };
    for (bool tablet : {false, true}) {
        for (const Case& c : cases) {
            Scene s(tablet);
            pf::Application::shared().setInstalledSchemes(c.installed);
            auto page = appsPage(s);
            page->setAppArray({entry("One", {"other"}, "https://d.example/one"),
                               entry("Two", {"first", "second"}, "https://d.example/two")});
            page->table()->reloadData();
            auto button = rowButton(s, *page, 1);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->title(pf::ControlState::Normal), c.title);
            EXPECT_EQ(button->titleColor(pf::ControlState::Normal), c.color);
            EXPECT_EQ(button->layer().borderColor(), c.color);
            EXPECT_EQ(button->layer().borderWidth(), 1);
            EXPECT_EQ(button->layer().cornerRadius(), 3);
            EXPECT_EQ(button->tag(), 1);
            ASSERT_TRUE(s.ui.tap(button));
            EXPECT_EQ(pf::Application::shared().openedURLs(), c.opened) << c.title;
        }
    }
}

TEST(AppPages, AnEntryWithoutSchemesAlwaysDownloads) {
    Scene s(false);
    // Every scheme there is installed, and still the entry naming none downloads.
    pf::Application::shared().setInstalledSchemes({"first", "second"});
    auto page = appsPage(s);
    page->setAppArray({entry("Installed", {"first"}, "https://d.example/installed"),
                       entry("None", {}, "https://d.example/none"),
                       entry("AlsoInstalled", {"missing", "second"}, "https://d.example/also")});
    s.comeBack();
    ASSERT_EQ(page->table()->numberOfRowsInSection(0), 3);
    const char* titles[] = {"打开", "下载", "打开"};
    for (int row = 0; row < 3; ++row) {
        auto button = rowButton(s, *page, row);
        ASSERT_TRUE(button) << row;
        EXPECT_EQ(button->title(pf::ControlState::Normal), titles[row]) << row;
    }
    ASSERT_TRUE(s.ui.tap(rowButton(s, *page, 1)));
    EXPECT_EQ(pf::Application::shared().openedURLs(), std::vector<std::string>{"https://d.example/none"});
}

TEST(AppPages, AnAppRemovedWhileShownKeepsOpenUntilThePageAppearsAgain) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        pf::Application::shared().setInstalledSchemes({"first"});
        auto page = appsPage(s);
        page->setAppArray({entry("One", {"first"}, "https://d.example/one")});
        s.comeBack();
        ASSERT_EQ(rowButton(s, *page, 0)->title(pf::ControlState::Normal), "打开");
        pf::Application::shared().setInstalledSchemes({});
        ASSERT_TRUE(s.ui.tap(rowButton(s, *page, 0)));
        EXPECT_TRUE(pf::Application::shared().openedURLs().empty());
        EXPECT_EQ(rowButton(s, *page, 0)->title(pf::ControlState::Normal), "打开");
        s.comeBack();
        EXPECT_EQ(rowButton(s, *page, 0)->title(pf::ControlState::Normal), "下载");
    }
}

TEST(AppPages, AReusedRowShowsNothingOfItsFormerEntry) {
    Scene s(false);
    auto page = appsPage(s);
    page->setAppArray({entry("Old", {}, "https://d.example/old"), entry("Kept", {}, "https://d.example/k")});
    page->table()->reloadData();
    pf::Value bare = pf::Value::object();
    bare["title"] = "New";
    page->setAppArray({bare});
    page->table()->reloadData();
    auto cell = page->table()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->contentView()->subviews().size(), 5u);
    auto row = s.ui.withinRow(*page->table(), pf::IndexPath::forRow(0, 0));
    EXPECT_NE(row.findText("New"), nullptr);
    EXPECT_EQ(s.ui.findText("Old"), nullptr);
    EXPECT_EQ(s.ui.findText("Old desc"), nullptr);
    EXPECT_EQ(s.ui.findText("Kept"), nullptr);
    ASSERT_TRUE(s.ui.tap(rowButton(s, *page, 0)));
    EXPECT_TRUE(pf::Application::shared().openedURLs().empty());
}

TEST(AppPages, EachAppearanceReloadsTheTableAndLogsThePage) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        auto page = appsPage(s);
        page->setAppArray({});
        s.comeBack();
        EXPECT_EQ(page->table()->numberOfRowsInSection(0), 0);
        s.nav->popViewControllerAnimated(false);
        s.advance(0.5);
        const std::string key =
            tablet ? "lumo_ipad_application_recommendation" : "lumo_iphone_application_recommendation";
        EXPECT_EQ(pf::Analytics::shared().pageLog(),
                  (std::vector<std::string>{"begin " + key + "_in", "end " + key + "_out", "begin " + key + "_in",
                                            "end " + key + "_out"}));
    }
}

} // namespace about_and_apps_pages_test
