/*
 * Builds an emoji keyboard view and handles its input. Under a title row with page dots and a
 * close button lies a paged area 29 screens wide, which only code moves: page 0 holds the
 * recent-emoji labels, and each of the four sections is a paged scroll view of its own placed at
 * its tab's firstPage. Below it is a six-tab bar. chooseEmojiTypeAction switches the area, the
 * dots and the tab styling. Taps and long presses on labels insert text into the weakly held
 * input. The recent list lives in a plist, which recordUsedEmoji rewrites and
 * displayRecentlyUsedEmoji reads back into labels found again by tag. createEmojiKeyBoard must run
 * before bindKeyBoardWithTextField, or the input view it installs is null.
 */
#include "widgets/TWEmojiKeyBoard.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <typeinfo>

namespace {

// One tab of the bar. The tab's position in the bar is its tag less 100, which sets the tab's x
// and the divider lines. dots is the count the page control shows for the section.
struct EmojiTab {
    int tag;
    const char* section; // key in "EmojisList"; none for the recent page and delete
    int firstPage;       // page of the emoji area where the section starts
    int dots;
    const char* normalPicture;
    const char* selectedPicture;
};

// The section tabs must stay at positions 1 to 4 with tags 101 to 104. buildSection reads
// kTabs[index + 1], and chooseEmojiTypeAction finds a section by tag less 101.
constexpr std::array<EmojiTab, 6> kTabs{{
    {100, nullptr, 0, 0, "emoji_recent_n.png", "emoji_recent_s.png"},
    {101, "People", 1, 8, "emoji_face_n.png", "emoji_face_s.png"},
    {102, "Objects", 18, 10, "emoji_bell_n.png", "emoji_bell_s.png"},
    {103, "Nature", 23, 5, "emoji_flower_n.png", "emoji_flower_s.png"},
    {104, "Places", 28, 5, "emoji_car_n.png", "emoji_car_s.png"},
    {105, nullptr, 0, 0, "emoji_backspace_n.png", "emoji_backspace_n.png"},
}};

constexpr double kKeyboardHeight = 216;
constexpr double kTitleHeight = 36;
// The tab bar lies at y 183 and is 33 high, so it ends at the keyboard height of 216. The last
// section starts on page 28 of the 29.
constexpr double kAreaHeight = 183;
constexpr double kTabBarHeight = 33;
constexpr double kCloseWidth = 47;
constexpr double kAreaPages = 29;
constexpr int kColumns = 8;
constexpr int kRows = 3;
// 24 emoji per page, the same count as kRecentLimit, so the recent list fits on page 0.
constexpr int kPerPage = kColumns * kRows;

const EmojiTab* tabWithTag(int tag) {
    for (const auto& tab : kTabs) {
        if (tab.tag == tag) return &tab;
    }
    return nullptr;
}

pf::Color grey(double level) { return pf::Color::rgb(level, level, level); }

// The widest phone screen; the grid spreads with the screen up to it.
constexpr double kWidestPhone = 414;
// The phone's grid, 320 points wide.
constexpr double kPhoneGridWidth = 320;

// On a screen wider than a phone the keys stand as on a 320-point phone, the grid centred,
// rather than eight columns spread over the whole width.
double gridWidth(double width) { return width > kWidestPhone ? kPhoneGridWidth : width; }

// Column pitch: 40 on a screen 320 points wide.
double pitch(double width) { return (gridWidth(width) - 250) / 7 + 30; }

// Example: with width 320 on page 1, column 2 and row 1, x is 320 + 0 + 80 + 5 = 405 and y is 54.
// A 768-wide screen adds a left inset of 224.
pf::Rect emojiFrame(double width, int page, int column, int row) {
    const double left = (width - gridWidth(width)) / 2;
    return {page * width + left + column * pitch(width) + 5, 15 + 39.0 * row, 30, 30};
}

std::shared_ptr<pf::Label> emojiLabel(const pf::Rect& frame, const std::string& text) {
    auto label = pf::Label::create(frame);
    label->setText(text);
    label->setFont(pf::Font::systemFont(30));
    // Enabled so that the tap recognizer on each label gets touches.
    label->setUserInteractionEnabled(true);
    return label;
}

// Anything that is not an array gives an empty list, and entries that are not strings are skipped.
std::vector<std::string> texts(const pf::Value& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const auto& entry : list) {
        if (entry.is_string()) out.push_back(entry.get<std::string>());
    }
    return out;
}

} // namespace

std::string TWEmojiKeyBoard::recordsPath() { return pf::Paths::join(pf::Paths::tmp(), "emojiRecords.plist"); }

std::vector<std::string> TWEmojiKeyBoard::recentlyUsedEmoji() {
    const std::string path = recordsPath();
    // A missing or unreadable file gives an empty list.
    if (!pf::Files::exists(path)) return {};
    std::optional<pf::Value> read = pf::Plist::readFile(path);
    return read ? texts(*read) : std::vector<std::string>{};
}

double TWEmojiKeyBoard::width() const { return m_width; }

std::shared_ptr<pf::TapGestureRecognizer> TWEmojiKeyBoard::tapRecognizer() {
    // Each label gets a recognizer of its own. The delegate set here lets
    // gestureRecognizerShouldReceiveTouch filter the touches.
    auto tap = pf::TapGestureRecognizer::create();
    tap->addTarget(shared_from_this(), &TWEmojiKeyBoard::didSelectEmoji);
    tap->setDelegate(weak_from_this());
    return tap;
}

void TWEmojiKeyBoard::createEmojiKeyBoard() {
    // A second call does nothing. The width is taken from the screen only here.
    if (m_emojKeyBorad) return;
    const double w = pf::Screen::mainScreen().bounds().width();
    m_width = w;
    auto self = shared_from_this();

    m_emojKeyBorad = pf::View::create({0, 0, w, kKeyboardHeight});
    m_emojKeyBorad->setName("emojKeyBorad");
    m_emojKeyBorad->setBackgroundColor(grey(246));

    m_emojiBackView = pf::ScrollView::create({0, kTitleHeight, w, kAreaHeight});
    m_emojiBackView->setName("emojiBackView");
    m_emojiBackView->setBackgroundColor(grey(246));
    m_emojiBackView->setContentSize({kAreaPages * w, kAreaHeight});
    m_emojiBackView->setPagingEnabled(true);
    // Paging but not user-scrollable: only the tab actions change this view's offset.
    m_emojiBackView->setScrollEnabled(false);
    m_emojiBackView->setClipsToBounds(false);
    m_emojKeyBorad->addSubview(m_emojiBackView);

    m_bottomView = pf::View::create({0, kAreaHeight, w, kTabBarHeight});
    m_bottomView->setName("bottomView");
    m_bottomView->setBackgroundColor(pf::Color::clear());
    for (size_t i = 0; i < kTabs.size(); ++i) {
        const EmojiTab& tab = kTabs[i];
        auto button = pf::Button::create(pf::ButtonType::Custom, {double(i) * w / 6, 0, w / 6, kTabBarHeight});
        button->setTag(tab.tag);
        button->setBackgroundColor(grey(224));
        button->setImage(pf::Image::named(tab.normalPicture));
        button->addTarget(self, &TWEmojiKeyBoard::chooseEmojiTypeAction, pf::ControlEvent::TouchUpInside);
        m_bottomView->addSubview(button);
    }
    m_emojKeyBorad->addSubview(m_bottomView);

    // Both corners are placed in the coordinates of a tab button. chooseEmojiTypeAction adds the
    // left one at the right edge of the tab before the selected one, and the right one at the left
    // edge of the tab after it.
    m_cornerLeft = pf::ImageView::create({w / 6 - 8, -1, 8, 34});
    m_cornerLeft->setName("cornerLeft");
    m_cornerLeft->setImage(pf::Image::named("emoji_corner_left"));
    m_cornerLeft->setBackgroundColor(grey(246));
    m_cornerRight = pf::ImageView::create({0, -1, 8, 34});
    m_cornerRight->setName("cornerRight");
    m_cornerRight->setImage(pf::Image::named("emoji_corner_right"));
    m_cornerRight->setBackgroundColor(grey(246));
    m_leftLine = pf::ImageView::create({0, 0, w, 1});
    m_leftLine->setName("leftLine");
    m_leftLine->setBackgroundColor(grey(178));
    m_rightLine = pf::ImageView::create({0, 0, w, 1});
    m_rightLine->setName("rightLine");
    m_rightLine->setBackgroundColor(grey(178));
    m_bottomView->addSubview(m_leftLine);
    m_bottomView->addSubview(m_rightLine);

    m_pageControl = pf::PageControl::create({0, 10, w - kCloseWidth, kTitleHeight});
    m_pageControl->setName("pageControl");
    m_pageControl->setCenter({w / 2, kTitleHeight / 2});
    m_pageControl->setNumberOfPages(5);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setCurrentPageIndicatorTintColor(grey(85));
    m_pageControl->setPageIndicatorTintColor(grey(170));
    m_emojKeyBorad->addSubview(m_pageControl);

    auto close = pf::Button::create(pf::ButtonType::Custom, {w - kCloseWidth, 0, kCloseWidth, kTitleHeight});
    close->setName("closeButton");
    close->setImage(pf::Image::named("emoji_close_n.png"));
    close->setImage(pf::Image::named("emoji_close_s.png"), pf::ControlState::Highlighted);
    close->addTarget(self, &TWEmojiKeyBoard::stopEdit, pf::ControlEvent::TouchUpInside);
    m_emojKeyBorad->addSubview(close);

    // Made here but shown only while the recent tab is selected.
    m_label = pf::Label::create({0, 0, w, kTitleHeight});
    m_label->setName("label");
    m_label->setText("最近使用");
    m_label->setFont(pf::Font::systemFont(12));
    m_label->setTextColor(pf::Color::lightGray());
    m_label->setTextAlignment(pf::TextAlignment::Center);

    const auto path = pf::Bundle::pathForResource("EmojisList", "plist");
    const std::optional<pf::Value> lists = path ? pf::Plist::readFile(*path) : std::nullopt;
    // index counts only the tabs that have a section, so the sections get 0 to 3. With no bundle
    // list, each section is built empty.
    size_t index = 0;
    for (const auto& tab : kTabs) {
        if (!tab.section) continue;
        buildSection(index++, texts(lists ? pf::member(*lists, tab.section) : pf::nullJSONValue()));
    }

    displayRecentlyUsedEmoji();
    auto press = pf::LongPressGestureRecognizer::create();
    press->addTarget(self, &TWEmojiKeyBoard::longPressEmojiAction);
    // This press covers the recent labels, which are direct subviews of the area. Each section
    // gets its own press in buildSection.
    m_emojiBackView->addGestureRecognizer(press);

    // Starts on the section tab with tag 101. This needs every view above it to exist already.
    if (auto people = std::dynamic_pointer_cast<pf::Button>(m_bottomView->viewWithTag(101))) {
        chooseEmojiTypeAction(*people);
    }
}

void TWEmojiKeyBoard::buildSection(size_t index, const std::vector<std::string>& emoji) {
    const double w = width();
    const EmojiTab& tab = kTabs[index + 1];
    auto section = pf::ScrollView::create({tab.firstPage * w, 0, w, kAreaHeight});
    section->setName(tab.section);
    section->setTag(kSectionTagBase + int(index));
    section->setPagingEnabled(true);
    // The keyboard is each section's delegate so that scrolling inside a section moves the page
    // dots.
    section->setDelegate(weak_from_this());
    m_emojiBackView->addSubview(section);

    auto press = pf::LongPressGestureRecognizer::create();
    press->addTarget(shared_from_this(), &TWEmojiKeyBoard::longPressEmojiAction);
    section->addGestureRecognizer(press);

    for (size_t i = 0; i < emoji.size(); ++i) {
        const int n = int(i);
        // Example: emoji 30 lands on page 1, column 6, row (30 / 8) % 3 = 0. The page count below
        // rounds up, so 30 emoji give 2 pages.
        auto label = emojiLabel(emojiFrame(w, n / kPerPage, n % kColumns, (n / kColumns) % kRows), emoji[i]);
        label->addGestureRecognizer(tapRecognizer());
        section->addSubview(label);
    }
    const int pages = (int(emoji.size()) + kPerPage - 1) / kPerPage;
    section->setContentSize({pages * w, kAreaHeight});
}

void TWEmojiKeyBoard::bindKeyBoardWithTextField(const std::shared_ptr<pf::TextInput>& textField) {
    m_mtextField = textField;
    // A null input only clears the stored link.
    if (!textField) return;
    textField->setInputView(m_emojKeyBorad);
    textField->reloadInputViews();
}

void TWEmojiKeyBoard::unbindKeyBoard() {
    // If the input is still alive, it is put back on the system keyboard.
    if (auto field = m_mtextField.lock()) {
        field->setInputView(nullptr);
        field->reloadInputViews();
    }
    m_mtextField.reset();
}

void TWEmojiKeyBoard::stopEdit() {
    auto field = m_mtextField.lock();
    // An input that is not a responder is left as it is.
    if (auto* responder = dynamic_cast<pf::Responder*>(field.get())) responder->resignFirstResponder();
}

void TWEmojiKeyBoard::chooseEmojiTypeAction(pf::Button& sender) {
    const EmojiTab* tab = tabWithTag(sender.tag());
    if (!tab || !m_emojKeyBorad) return;
    // A shared pointer to the sender, so that it can be kept as the current tab.
    auto keep = sender.sharedSelf<pf::Button>();
    const double w = width();
    // Delete acts on the input and returns before any styling, so the delete tab never becomes the
    // selected tab.
    if (tab->tag == kDeleteTab) {
        if (auto field = m_mtextField.lock()) field->deleteBackward();
        return;
    }
    if (tab->tag == kRecentTab) {
        m_pageControl->setNumberOfPages(0);
        m_emojiBackView->setContentOffset({0, 0});
        m_pageControl->setHidden(true);
        m_emojKeyBorad->addSubview(m_label);
        // The recent tab has no tab before it, so the left corner is taken away.
        m_cornerLeft->removeFromSuperview();
    } else {
        // The dots before the page, so that the page is not held to the previous count.
        m_pageControl->setNumberOfPages(tab->dots);
        auto section = m_emojiBackView->viewWithTag(kSectionTagBase + tab->tag - 101);
        if (auto* scroll = dynamic_cast<pf::ScrollView*>(section.get()); scroll && w > 0) {
            // The dots take the section's own page, so the section shows where it was left.
            m_pageControl->setCurrentPage(int(scroll->contentOffset().x / w));
        }
        m_emojiBackView->setContentOffset({tab->firstPage * w, 0});
        m_pageControl->setHidden(false);
        m_label->removeFromSuperview();
    }

    if (m_currentTypeBtn) {
        if (const EmojiTab* previous = tabWithTag(m_currentTypeBtn->tag())) {
            // The previous tab goes back to its normal picture and the bar grey. The new tab takes
            // the area's grey, so it joins the emoji area.
            m_currentTypeBtn->setImage(pf::Image::named(previous->normalPicture));
        }
        m_currentTypeBtn->setBackgroundColor(grey(224));
    }
    sender.setImage(pf::Image::named(tab->selectedPicture));
    sender.setBackgroundColor(grey(246));
    m_currentTypeBtn = keep;

    const int i = tab->tag - kRecentTab;
    // The lines stop 3 points short of the selected tab on each side. With w 320 and tab position
    // 1 (53.3 to 106.7), the left line ends at 50.3 and the right one starts at 109.7.
    m_leftLine->setFrame({i * w / 6 - w - 3, 0, w, 1});
    m_rightLine->setFrame({(i + 1) * w / 6 + 3, 0, w, 1});
    m_bottomView->bringSubviewToFront(m_leftLine.get());
    m_bottomView->bringSubviewToFront(m_rightLine.get());
    // The check against bottomView leaves out a match on the bar itself. For tab 104, the right
    // corner goes onto the delete tab.
    if (auto left = m_bottomView->viewWithTag(tab->tag - 1); left && left.get() != m_bottomView.get()) {
        left->addSubview(m_cornerLeft);
    }
    if (auto right = m_bottomView->viewWithTag(tab->tag + 1); right && right.get() != m_bottomView.get()) {
        right->addSubview(m_cornerRight);
    }
}

void TWEmojiKeyBoard::typeEmoji(const std::string& emoji) {
    if (auto field = m_mtextField.lock()) field->insertText(emoji);
}

void TWEmojiKeyBoard::didSelectEmoji(pf::TapGestureRecognizer& recognizer) {
    if (recognizer.state() != pf::GestureState::Ended) return;
    auto* label = dynamic_cast<pf::Label*>(recognizer.view());
    if (!label) return;
    const std::string emoji = label->text();
    typeEmoji(emoji);
    // Recent-page labels carry tags from kRecentTagBase, so tapping them types the emoji without
    // reordering the list.
    if (label->tag() < kRecentTagBase) recordUsedEmoji(emoji);
}

void TWEmojiKeyBoard::longPressEmojiAction(pf::LongPressGestureRecognizer& recognizer) {
    pf::View* view = recognizer.view();
    auto* scroll = dynamic_cast<pf::ScrollView*>(view);
    // Only the area itself or a section scroll view, found by its tag range, is handled.
    const bool served = view && (view == m_emojiBackView.get() || (scroll && view->tag() >= kSectionTagBase));
    if (!served) return;
    const pf::GestureState state = recognizer.state();
    if (state == pf::GestureState::Began || state == pf::GestureState::Changed) {
        const pf::Point finger = recognizer.locationInView(view);
        for (const auto& subview : view->subviews()) {
            auto label = std::dynamic_pointer_cast<pf::Label>(subview);
            // Hit-tests in the pressed view's own coordinates. Section scroll views in the area
            // are skipped because they are not labels. m_zoomedEmoji keeps the last label the
            // finger crossed.
            if (label && label->frame().contains(finger)) {
                m_zoomedEmoji = label;
                showDetailEmoji(label);
                break;
            }
        }
    } else if (state == pf::GestureState::Ended) {
        if (m_zoomedEmoji) {
            const std::string emoji = m_zoomedEmoji->text();
            typeEmoji(emoji);
            // A release records the emoji even when it comes from the recent page.
            recordUsedEmoji(emoji);
        }
        if (m_detailEmoji) m_detailEmoji->removeFromSuperview();
    } else if (state == pf::GestureState::Cancelled) {
        if (m_detailEmoji) m_detailEmoji->removeFromSuperview();
    }
}

void TWEmojiKeyBoard::showDetailEmoji(const std::shared_ptr<pf::Label>& label) {
    if (!label || !m_emojKeyBorad) return;
    if (!m_detailEmoji) {
        // The bubble is built on first use and reused after that.
        m_detailEmoji = pf::ImageView::create({0, 0, 82, 111});
        m_detailEmoji->setName("detailEmoji");
        m_detailEmoji->setImage(pf::Image::named("emoji_touch"));
        m_detailLabel = pf::Label::create({20, 20, 40, 40});
        m_detailLabel->setName("detailLabel");
        m_detailLabel->setFont(pf::Font::systemFont(40));
        m_detailLabel->setTextAlignment(pf::TextAlignment::Center);
        m_detailEmoji->addSubview(m_detailLabel);
    }
    // Taking x modulo the width drops the page offset, because each section label's x includes
    // page times width. For example, 405 on a 320 width gives 85, so the bubble's x is 61. The
    // width is floored at 1 so the modulo never divides by zero.
    const long x = long(std::floor(label->frame().x()));
    const long w = std::max(1L, long(width()));
    m_detailEmoji->setFrame({double(x % w) - 24, label->frame().y() - 40, 82, 111});
    m_detailLabel->setText(label->text());
    m_emojKeyBorad->addSubview(m_detailEmoji);
}

void TWEmojiKeyBoard::recordUsedEmoji(const std::string& emoji) {
    std::vector<std::string> list = recentlyUsedEmoji();
    // The cap comes first, so re-using an emoji of a full list leaves one entry fewer.
    if (list.size() >= kRecentLimit) list.resize(kRecentLimit - 1);
    list.erase(std::remove(list.begin(), list.end(), emoji), list.end());
    list.insert(list.begin(), emoji);
    // A failed write is only logged. The display below rereads the file, so it then shows the old
    // list.
    if (!pf::Plist::writeFile(recordsPath(), pf::Value(list))) pf::devLog("emoji records could not be written");
    displayRecentlyUsedEmoji();
}

void TWEmojiKeyBoard::displayRecentlyUsedEmoji() {
    // Does nothing before the keyboard is built.
    if (!m_emojiBackView) return;
    const std::vector<std::string> list = recentlyUsedEmoji();
    const double w = width();
    for (size_t i = 0; i < std::min(list.size(), kRecentLimit); ++i) {
        const int tag = kRecentTagBase + int(i);
        std::shared_ptr<pf::Label> label;
        // Finds an existing label by its tag. Only a missing label is created, on page 0 at column
        // i % 8 and row i / 8.
        for (const auto& subview : m_emojiBackView->subviews()) {
            if (subview->tag() != tag) continue;
            label = std::dynamic_pointer_cast<pf::Label>(subview);
            break;
        }
        if (!label) {
            const int n = int(i);
            label = emojiLabel(emojiFrame(w, 0, n % kColumns, n / kColumns), list[i]);
            label->setTag(tag);
            m_emojiBackView->addSubview(label);
        }
        // Adds the tap recognizer only once, however often the page is refreshed.
        if (label->gestureRecognizers().empty()) label->addGestureRecognizer(tapRecognizer());
        label->setUserInteractionEnabled(true);
        label->setText(list[i]);
        label->setFont(pf::Font::systemFont(30));
    }
}

void TWEmojiKeyBoard::scrollViewDidScroll(pf::ScrollView& scrollView) {
    // Only section scroll views, by tag, move the dots. The page is the offset divided by the
    // width, so 640 on a 320 width gives page 2.
    if (scrollView.tag() < kSectionTagBase || width() <= 0 || !m_pageControl) return;
    m_pageControl->setCurrentPage(int(scrollView.contentOffset().x / width()));
}

bool TWEmojiKeyBoard::gestureRecognizerShouldReceiveTouch(pf::GestureRecognizer&, const pf::Touch& touch) {
    const pf::View* view = touch.view();
    // Compares the exact dynamic type, so a subclass of pf::Label is refused.
    return view && typeid(*view) == typeid(pf::Label);
}
