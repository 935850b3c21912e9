#include "widgets/QBFaceKeyBoard.h"

#include "data/QBUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <optional>

namespace {

// Face n shows picture n - 1 of this table; the names are written whole so that every one
// can be checked against the bundle.
constexpr std::array<const char*, QBFaceKeyBoard::kFaceCount> kFacePictures{
    "face001.png", "face002.png", "face003.png", "face004.png", "face005.png", "face006.png", "face007.png",
    "face008.png", "face009.png", "face010.png", "face011.png", "face012.png", "face013.png", "face014.png",
    "face015.png", "face016.png", "face017.png", "face018.png", "face019.png", "face020.png", "face021.png",
    "face022.png", "face023.png", "face024.png", "face025.png", "face026.png", "face027.png", "face028.png",
    "face029.png", "face030.png", "face031.png", "face032.png", "face033.png", "face034.png", "face035.png",
    "face036.png", "face037.png", "face038.png", "face039.png", "face040.png", "face041.png", "face042.png",
    "face043.png", "face044.png", "face045.png", "face046.png", "face047.png", "face048.png", "face049.png",
    "face050.png", "face051.png", "face052.png", "face053.png", "face054.png", "face055.png", "face056.png",
    "face057.png", "face058.png", "face059.png", "face060.png", "face061.png", "face062.png", "face063.png",
    "face064.png", "face065.png", "face066.png", "face067.png", "face068.png", "face069.png", "face070.png",
    "face071.png", "face072.png", "face073.png", "face074.png", "face075.png", "face076.png", "face077.png",
    "face078.png", "face079.png", "face080.png", "face081.png", "face082.png", "face083.png", "face084.png",
    "face085.png", "face086.png", "face087.png", "face088.png", "face089.png", "face090.png", "face091.png",
    "face092.png", "face093.png", "face094.png", "face095.png", "face096.png", "face097.png", "face098.png",
    "face099.png", "face100.png", "face101.png", "face102.png", "face103.png", "face104.png", "face105.png",
    "face106.png", "face107.png", "face108.png", "face109.png", "face110.png", "face111.png", "face112.png",
    "face113.png", "face114.png", "face115.png", "face116.png", "face117.png", "face118.png", "face119.png",
    "face120.png", "face121.png", "face122.png", "face123.png", "face124.png", "face125.png", "face126.png",
    "face127.png", "face128.png", "face129.png", "face130.png", "face131.png", "face132.png", "face133.png",
    "face134.png", "face135.png", "face136.png", "face137.png", "face138.png", "face139.png", "face140.png",
    "face141.png", "face142.png", "face143.png", "face144.png", "face145.png", "face146.png", "face147.png",
    "face148.png", "face149.png", "face150.png", "face151.png", "face152.png", "face153.png", "face154.png",
    "face155.png",
};

// The grid of one idiom: cells at x = pitch × column and y = top + pitch × row, the last
// cell of the last row being the delete cell.
struct FaceGrid {
    double areaWidth;
    double areaHeight;
    int rows;
    int columns;
    double cell;
    double pitch;
    double top;
    double pageControlY;
    int perPage() const { return rows * columns - 1; }
};

FaceGrid faceGrid() {
    if (pf::isPad()) return {1024 - 100, 352, 4, 11, 83, 84, 10, 352 - 20};
    return {pf::Screen::mainScreen().bounds().width(), 216 - 37, 3, 7, 45, 46, 10, 150};
}

pf::Color keyboardColor() { return QBUtil::colorWithRed(39, 25, 38); }

void markGroupButton(pf::Button& button, bool selected) {
    button.setSelected(selected);
    button.setBackgroundColor(selected ? keyboardColor() : QBUtil::colorWithRed(23, 15, 22));
    button.layer().setBorderColor(pf::Color::black());
    button.layer().setBorderWidth(selected ? 0 : 0.5);
}

// Visits the cells page by page, row by row, column by column; `cell` answers whether to go on.
template <class Visit>
void eachCell(const FaceGrid& grid, int pages, Visit cell) {
    for (int page = 0; page < pages; ++page) {
        for (int row = 0; row < grid.rows; ++row) {
            for (int column = 0; column < grid.columns; ++column) {
                const pf::Rect frame{page * grid.areaWidth + grid.pitch * column, grid.top + grid.pitch * row,
                                     grid.cell, grid.cell};
                const bool isDelete = row == grid.rows - 1 && column == grid.columns - 1;
                if (!cell(frame, isDelete)) return;
            }
        }
    }
}

pf::Rect lastDeleteCell(const FaceGrid& grid, int pages) {
    return {(pages - 1) * grid.areaWidth + grid.pitch * (grid.columns - 1), grid.top + grid.pitch * (grid.rows - 1),
            grid.cell, grid.cell};
}

} // namespace

pf::Rect QBFaceKeyBoard::keyboardFrame() {
    if (pf::isPad()) return {0, 0, 1024, 352};
    return {0, 0, pf::Screen::mainScreen().bounds().width(), 216};
}

std::shared_ptr<QBFaceKeyBoard> QBFaceKeyBoard::initWithFrame(const pf::Rect&) {
    auto keyboard = std::make_shared<QBFaceKeyBoard>(Token{}, keyboardFrame());
    keyboard->setBackgroundColor(keyboardColor());
    const bool pad = pf::isPad();
    static const std::array<const char*, 3> kTitles{"默认", "Emoji", "浪小花"};
    for (int group = 0; group < 3; ++group) {
        const pf::Rect frame =
            pad ? pf::Rect{1024 - 100, 117.0 * group, 100, 117} : pf::Rect{107.0 * group, 216 - 37, 107, 37};
        auto button = pf::Button::create(pf::ButtonType::Custom, frame);
        button->setTag(kGroupTagBase + group);
        button->setTitle(kTitles[size_t(group)]);
        markGroupButton(*button, group == 0);
        button->addTarget(keyboard, &QBFaceKeyBoard::faceGroupSelected, pf::ControlEvent::TouchUpInside);
        keyboard->addSubview(button);
        keyboard->m_groupButtonsArray.push_back(button);
    }
    keyboard->reloadFaces(0);
    return keyboard;
}

void QBFaceKeyBoard::faceGroupSelected(pf::Button& sender) {
    if (sender.isSelected()) return;
    for (const auto& button : m_groupButtonsArray) markGroupButton(*button, button.get() == &sender);
    reloadFaces(sender.tag() - kGroupTagBase);
}

std::shared_ptr<pf::ScrollView> QBFaceKeyBoard::makeArea(int pages) {
    for (int tag : {kFaceAreaTag, kPageControlTag}) {
        if (auto old = viewWithTag(tag); old && old.get() != this) old->removeFromSuperview();
    }
    const FaceGrid grid = faceGrid();
    auto area = pf::ScrollView::create({0, 0, grid.areaWidth, grid.areaHeight});
    area->setName("faceView");
    area->setTag(kFaceAreaTag);
    area->setPagingEnabled(true);
    area->setShowsHorizontalScrollIndicator(false);
    area->setShowsVerticalScrollIndicator(false);
    area->setContentSize({pages * grid.areaWidth, grid.areaHeight});
    area->setDelegate(sharedSelf<QBFaceKeyBoard>());
    addSubview(area);

    auto pageControl = pf::PageControl::create({0, grid.pageControlY, grid.areaWidth, 20});
    pageControl->setName("pageControl");
    pageControl->setTag(kPageControlTag);
    pageControl->setNumberOfPages(pages);
    pageControl->setCurrentPage(0);
    addSubview(pageControl);
    return area;
}

std::shared_ptr<pf::Button> QBFaceKeyBoard::deleteButton(const pf::Rect& frame,
                                                         void (QBFaceKeyBoard::*action)(pf::Button&)) {
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->setTag(kDeleteTag);
    button->setImage(pf::Image::named("keyboard_delete"));
    button->addTarget(sharedSelf<QBFaceKeyBoard>(), action, pf::ControlEvent::TouchUpInside);
    return button;
}

void QBFaceKeyBoard::reloadFaces(int group) {
    if (group == 1) {
        loadEmoji();
        return;
    }
    const int first = group == 0 ? 1 : 117;
    const int count = group == 0 ? 116 : 39;
    const FaceGrid grid = faceGrid();
    const int pages = count / grid.perPage() + 1;
    auto area = makeArea(pages);
    int next = first;
    eachCell(grid, pages, [&](const pf::Rect& frame, bool isDelete) {
        if (isDelete) {
            area->addSubview(deleteButton(frame, &QBFaceKeyBoard::faceButtonClick));
            return true;
        }
        auto face = pf::Button::create(pf::ButtonType::Custom, frame);
        face->setTag(next);
        face->setImage(pf::Image::named(kFacePictures[size_t(next - 1)]));
        face->addTarget(sharedSelf<QBFaceKeyBoard>(), &QBFaceKeyBoard::faceButtonClick,
                        pf::ControlEvent::TouchUpInside);
        area->addSubview(face);
        return ++next < first + count;
    });
    // The last page may stop before its delete cell.
    area->addSubview(deleteButton(lastDeleteCell(grid, pages), &QBFaceKeyBoard::emojiButtonClick));
}

void QBFaceKeyBoard::loadEmoji() {
    const auto path = pf::Bundle::pathForResource("emoji", "plist");
    const std::optional<pf::Value> read = path ? pf::Plist::readFile(*path) : std::nullopt;
    const pf::Value table = read && read->is_object() ? *read : pf::Value::object();
    // Items 1 to N in key order, N the number of keys; no buttons beyond them.
    std::vector<std::string> items;
    for (size_t n = 1; n <= table.size(); ++n) {
        auto emoji = pf::optText(pf::member(table, "emoji" + std::to_string(n)));
        if (!emoji) break;
        items.push_back(*emoji);
    }
    const FaceGrid grid = faceGrid();
    const int itemCount = int(items.size());
    const int pages = itemCount > 0 ? (itemCount - 1) / grid.perPage() + 1 : 1;
    auto area = makeArea(pages);
    size_t next = 0;
    eachCell(grid, pages, [&](const pf::Rect& frame, bool isDelete) {
        if (next >= items.size()) return false;
        if (isDelete) {
            area->addSubview(deleteButton(frame, &QBFaceKeyBoard::emojiButtonClick));
            return true;
        }
        auto button = pf::Button::create(pf::ButtonType::Custom, frame);
        button->setTitle(items[next]);
        button->titleLabel()->setFont(pf::Font::systemFont(32));
        button->addTarget(sharedSelf<QBFaceKeyBoard>(), &QBFaceKeyBoard::emojiButtonClick,
                          pf::ControlEvent::TouchUpInside);
        area->addSubview(button);
        return ++next < items.size();
    });
    area->addSubview(deleteButton(lastDeleteCell(grid, pages), &QBFaceKeyBoard::emojiButtonClick));
}

void QBFaceKeyBoard::faceButtonClick(pf::Button& sender) {
    const int tag = sender.tag();
    if (tag == kDeleteTag) {
        report("delete");
        return;
    }
    std::string code;
    if (tag < 200) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "face%03d.png", tag);
        for (const auto& [key, value] : QBUtil::faceTable().items()) {
            if (pf::optText(value) == picture) {
                code = key;
                break;
            }
        }
    }
    report(code);
}

void QBFaceKeyBoard::emojiButtonClick(pf::Button& sender) {
    report(sender.tag() == kDeleteTag ? "delete" : sender.title(pf::ControlState::Normal));
}

void QBFaceKeyBoard::report(const std::string& text) {
    if (auto delegate = m_delegate.lock()) delegate->faceKeyboardDidClick(text);
}

void QBFaceKeyBoard::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    auto pageControl = std::dynamic_pointer_cast<pf::PageControl>(viewWithTag(kPageControlTag));
    const double width = scrollView.bounds().width();
    if (!pageControl || width <= 0) return;
    pageControl->setCurrentPage(int(scrollView.contentOffset().x / width));
}
