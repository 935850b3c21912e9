// Every tab root and list screen of the application, phone and tablet, on the sample server's
// data: opening it, a further page of its list, pulling to refresh, scrolling one screen and
// opening a row's page. Each "of_frame" counter is the main thread's CPU time of the action,
// until the application is idle again, as a share of a 16.7 ms frame (bench/AppBench.h).
#include "bench/AppBench.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using Commands = std::vector<std::string>;

struct Screen {
    std::string name{};
    bool tablet = false;
    Commands open{};         // from the tab frame
    Commands back{};         // to the tab frame
    bool tabRoot = false;    // its opening is timed on a fresh launch
    Commands toLastRow{};    // untimed, before a further page is asked for ({}: the list has none)
    bool refreshes = false;  // pulling it down reloads
    double screenHeight = 0; // what one screen of scrolling is (0: no list to scroll)
    Commands detail{};       // a row's page ({}: none)
    Commands detailBack{};   // from that page back to the list
};

std::string drag(double dy) { return "list-drag " + std::to_string(dy); }

Commands joined(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Phone tab bar and tablet side bar, as a finger reaches them.
const std::string kPhoneHome = "tap-at 32 550";
const std::string kPhoneLive = "tap-at 96 550";
const std::string kPhoneTheatre = "tap-at 160 550";
const std::string kPhoneInteraction = "tap-at 224 550";
const std::string kPhoneMe = "tap-at 290 550";
const std::string kPadUser = "tap-at 54 60";
const std::string kPadHome = "tap-at 54 157";
const std::string kPadNews = "tap-at 54 207";
const std::string kPadLive = "tap-at 54 257";
const std::string kPadInteraction = "tap-at 54 307";
const std::string kPadTheatre = "tap-at 54 357";
const std::string kPadSettings = "tap-at 54 407";

// A list that pages and pulls to refresh.
Screen paged(const std::string& name, bool tablet, const Commands& open, const Commands& back, double screenHeight,
             const Commands& detail = {}, const Commands& detailBack = {"back"}) {
    return {.name = name,
            .tablet = tablet,
            .open = open,
            .back = back,
            .toLastRow = {"list-end"},
            .refreshes = true,
            .screenHeight = screenHeight,
            .detail = detail,
            .detailBack = detail.empty() ? Commands{} : detailBack};
}

Screen tabRoot(Screen s) {
    s.tabRoot = true;
    return s;
}

// A page of the phone home's categories, swiped to (0 is the headlines).
Screen phoneCategory(const std::string& name, int page, const Commands& detail = {"row 0 0"}) {
    return paged(name, false, {"page " + std::to_string(page) + " backgroundScrollView"},
                 {"page 0 backgroundScrollView"}, 464, detail);
}

Screen padCategory(const std::string& name, int page, const Commands& detail = {}, const Commands& detailBack = {}) {
    return paged(name, true, {kPadNews, "page " + std::to_string(page) + " contentScrollView"},
                 {"page 0 contentScrollView", kPadHome}, 698, detail, detailBack);
}

// A list pushed by a console command (the sample user signed in where it needs one).
Screen pushed(const std::string& name, bool tablet, const Commands& open, const Commands& detail = {}) {
    return paged(name, tablet, open, {"back"}, tablet ? 600 : 400, detail);
}

Screen searchResults() {
    Screen s = paged("SearchResults", false, {"tap searchButton", "tap searchField", "type 京剧", "return"}, {"back"},
                     468, {"row 0 0"});
    s.refreshes = false;
    return s;
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all{
        // Phone tab roots.
        tabRoot(paged("Home", false, {}, {}, 464, {"row 0 1"})),
        {.name = "Live", .open = {kPhoneLive}, .back = {kPhoneHome}, .tabRoot = true, .screenHeight = 464},
        {.name = "Theatre", .open = {kPhoneTheatre}, .back = {kPhoneHome}, .tabRoot = true, .screenHeight = 424},
        tabRoot(paged("Interaction", false, {kPhoneInteraction}, {kPhoneHome}, 469, {"row 0 0"})),
        {.name = "Me", .open = {kPhoneMe}, .back = {kPhoneHome}, .tabRoot = true},
        // Phone lists.
        phoneCategory("NewsList", 1),
        phoneCategory("VideoList", 2, {}),
        phoneCategory("PoemList", 3),
        phoneCategory("MastersList", 4),
        phoneCategory("Votes", 5),
        // The wallpaper's page until its large picture is shown (asked for half a second in).
        phoneCategory("Wallpapers", 6, {"row 0 0", "wait 1"}),
        {.name = "ProgrammeGuide",
         .open = {kPhoneLive, "page 1 bottomScrollView"},
         .back = {kPhoneHome},
         .screenHeight = 464},
        pushed("ArticleComments", false, {"row 0 1"}),
        searchResults(),
        paged("TopicReplies", false, {kPhoneInteraction, "row 0 0"}, {"back", kPhoneHome}, 400),
        pushed("Letters", false, {"letters"}, {"row 0 0"}),
        pushed("CommentsReceived", false, {"comments"}),
        pushed("OwnTopics", false, {"own-topics 0"}, {"row 0 0"}),
        pushed("RepliedTopics", false, {"own-topics 1"}, {"row 0 0"}),
        // A status picture's large-picture viewer until its large picture is shown.
        paged("MicroblogTimeline", false, {"weibo-timeline"}, {"back"}, 400, {"picture-tap", "wait 1"},
              {"tap-at 160 300", "wait 1"}),
        // Tablet side-bar pages.
        tabRoot(paged("Home", true, {}, {}, 538)),
        tabRoot(paged("News", true, {kPadNews}, {kPadHome}, 698, {"list-tap"}, {})),
        {.name = "Live", .tablet = true, .open = {kPadLive}, .back = {kPadHome}, .tabRoot = true, .screenHeight = 640},
        tabRoot(paged("Interaction", true, {kPadInteraction}, {kPadHome}, 636, {"list-tap"}, {})),
        {.name = "Theatre",
         .tablet = true,
         .open = {kPadTheatre},
         .back = {kPadHome},
         .tabRoot = true,
         .screenHeight = 400},
        {.name = "Settings", .tablet = true, .open = {kPadSettings}, .back = {kPadHome}, .tabRoot = true},
        {.name = "User", .tablet = true, .open = {kPadUser}, .back = {kPadHome}, .tabRoot = true},
        // Tablet lists.
        padCategory("NewsList", 1),
        padCategory("VideoList", 2),
        padCategory("PoemList", 3),
        padCategory("Votes", 4),
        padCategory("Wallpapers", 5, {"list-tap", "wait 1"}, {"tap-at 512 384", "wait 1"}),
        pushed("Letters", true, {"letters"}),
        pushed("CommentsReceived", true, {"comments"}),
        pushed("OwnTopics", true, {"own-topics 0"}),
        {.name = "MicroblogList",
         .tablet = true,
         .open = {kPadInteraction, "weibo-pad-list"},
         .back = {kPadHome},
         .screenHeight = 600},
    };
    return all;
}

void add(const Screen& s, const std::string& action, bench_app::Action a) {
    const std::string name = std::string(s.tablet ? "Tablet/" : "Phone/") + s.name + "/" + action;
    benchmark::RegisterBenchmark(
        name.c_str(), [tablet = s.tablet, a](benchmark::State& state) { bench_app::runAction(state, tablet, a); })
        ->Iterations(a.fresh ? 3 : 5)
        ->Unit(benchmark::kMillisecond);
}

void registerAll() {
    for (const Screen& s : screens()) {
        if (s.tabRoot && s.open.empty()) {
            // The tab frame's first showing, from the guide's button.
            add(s, "Open", {.action = {"tap startButton", "wait 4"}, .fresh = true, .atGuide = true});
        } else {
            add(s, "Open", {.action = s.open, .back = s.back, .fresh = s.tabRoot});
        }
        if (!s.toLastRow.empty()) {
            add(s, "NextPage", {.open = joined(s.open, s.toLastRow), .action = {drag(-200)}, .back = s.back});
        }
        if (s.refreshes) add(s, "Refresh", {.open = s.open, .action = {drag(150)}, .back = s.back});
        if (s.screenHeight > 0) {
            add(s, "ScrollOneScreen",
                {.open = s.open, .action = {drag(-s.screenHeight)}, .back = joined({drag(s.screenHeight)}, s.back)});
        }
        if (!s.detail.empty()) {
            add(s, "OpenRow", {.open = s.open, .action = s.detail, .back = joined(s.detailBack, s.back)});
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
