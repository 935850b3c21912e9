/*
 * Fills the recommended-apps table from a property-list array of app dictionaries and acts on each
 * row's button. readAppList and loadAppArray turn the bundle's list into m_appArray, and entryAt
 * checks every row or button tag against it, so a tag beyond the list leads to no action rather
 * than an out-of-range read. Each cell is rebuilt from scratch with the subclass's rowGeometry.
 * Its button's tag carries the row, which openAPP and installAPP read back. Whether the button
 * opens or downloads is decided when the cell is built, from the schemes the system can open at
 * that moment.
 */
#include "account/QBAppListPage.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Plist.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

std::vector<pf::Value> QBAppListPage::readAppList(const std::optional<std::string>& path) {
    // A missing path and a read that gives nothing both end in the empty list below.
    const std::optional<pf::Value> read = path ? pf::Plist::readFile(*path) : std::nullopt;
    std::vector<pf::Value> apps;
    if (!read || !read->is_array()) return apps;
    // Only dictionary entries are kept, so every later lookup by key works on an object; for
    // example, an array of a dictionary, a text and a dictionary yields two rows.
    for (const pf::Value& entry : *read)
        if (entry.is_object()) apps.push_back(entry);
    return apps;
}

bool QBAppListPage::isInstalled(const pf::Value& entry) {
    const pf::Value& schemes = pf::member(entry, "schemes");
    // Schemes are tried in order and the first one that can be opened decides, so an entry with no
    // openable scheme counts as not installed.
    for (size_t i = 0; i < pf::count(schemes); ++i) {
        const auto scheme = pf::optText(pf::element(schemes, i));
        if (scheme && pf::Application::shared().canOpenURL(*scheme + "://")) return true;
    }
    return false;
}

void QBAppListPage::loadAppArray() { m_appArray = readAppList(pf::Bundle::pathForResource("APPResource", "plist")); }

void QBAppListPage::addTable(pf::View& parent, const pf::Rect& frame) {
    m_table = pf::TableView::create(frame, pf::TableViewStyle::Plain);
    m_table->setName("appTable");
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(sharedSelf<QBAppListPage>()));
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(sharedSelf<QBAppListPage>()));
    parent.addSubview(m_table);
}

const pf::Value* QBAppListPage::entryAt(int row) const {
    // Null for a negative row or one past the end, such as row 5 of a 5-entry list; callers then
    // leave the cell blank or do nothing.
    if (row < 0 || static_cast<size_t>(row) >= m_appArray.size()) return nullptr;
    return &m_appArray[static_cast<size_t>(row)];
}

int QBAppListPage::tableViewNumberOfRowsInSection(pf::TableView&, int) { return static_cast<int>(m_appArray.size()); }

std::shared_ptr<pf::TableViewCell> QBAppListPage::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                                 const pf::IndexPath& indexPath) {
    const RowGeometry g = rowGeometry();
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, kCellIdentifier);
        // Only a newly made cell gets the plain-row look; reused cells already carry it, which is
        // why it is set inside this branch.
        if (g.plainRow) {
            cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
            cell->setBackgroundColor(pf::Color::clear());
        }
    }
    const auto content = cell->contentView();
    const auto former = content->subviews();
    // The views of the row this cell showed before are removed first; otherwise a reused cell
    // would stack a new icon, labels and button over the old ones.
    for (const auto& v : former) v->removeFromSuperview();
    const pf::Value* entry = entryAt(indexPath.row);
    // A row past the list still gets a cell, left blank.
    if (!entry) return cell;

    auto icon = pf::ImageView::create(g.icon);
    icon->setName("appIcon");
    if (const auto name = pf::optText(pf::member(*entry, "icon"))) icon->setImage(pf::Image::named(*name));
    icon->layer().setCornerRadius(5);
    icon->setClipsToBounds(true);
    content->addSubview(icon);

    auto title = pf::Label::create(g.title);
    title->setName("appTitle");
    title->setText(pf::textAt(*entry, "title"));
    title->setTextColor(pf::Color::black());
    title->setFont(pf::Font::systemFont(17));
    title->setBackgroundColor(pf::Color::clear());
    content->addSubview(title);

    auto desc = pf::Label::create(g.desc);
    desc->setName("appDesc");
    desc->setText(pf::textAt(*entry, "desc"));
    desc->setTextColor(pf::Color::darkGray());
    desc->setFont(pf::Font::systemFont(14));
    desc->setAdjustsFontSizeToFitWidth(true);
    desc->setMinimumScaleFactor(0.5);
    desc->setBackgroundColor(pf::Color::clear());
    content->addSubview(desc);

    // The installed state is fixed at build time, so the title and color change only when the row
    // is built again.
    const bool installed = isInstalled(*entry);
    const pf::Color color = installed ? pf::Color::rgb(75, 81, 135) : pf::Color::rgb(239, 61, 35);
    auto button = pf::Button::create(pf::ButtonType::Custom, g.button);
    button->setName("appButton");
    button->setTitle(installed ? kOpenTitle : kDownloadTitle);
    button->setTitleColor(color);
    button->titleLabel()->setFont(pf::Font::systemFont(14));
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(color);
    button->layer().setCornerRadius(3);
    // The row is the button's only link back to its entry; the handlers look the entry up again
    // through entryAt.
    button->setTag(indexPath.row);
    // The handler holds the page weakly, so a tap after the page is gone does nothing and the
    // button does not keep the page alive.
    std::weak_ptr<QBAppListPage> weak = sharedSelf<QBAppListPage>();
    button->addTarget(
        weak,
        [weak, installed](pf::Control& sender) {
            auto me = weak.lock();
            if (!me) return;
            const auto& b = static_cast<const pf::Button&>(sender);
            if (installed) me->openAPP(b);
            else me->installAPP(b);
        },
        pf::ControlEvent::TouchUpInside);
    content->addSubview(button);

    // The separator line is added only for subclasses whose geometry gives it a rect.
    if (g.separator) {
        auto line = pf::ImageView::create(*g.separator);
        line->setName("appSeparator");
        line->setImage(pf::Image::named(kSeparatorPicture));
        content->addSubview(line);
    }
    return cell;
}

void QBAppListPage::openAPP(const pf::Button& sender) {
    const pf::Value* entry = entryAt(sender.tag());
    if (!entry) return;
    const pf::Value& schemes = pf::member(*entry, "schemes");
    // The schemes are checked again at tap time, so if the app was removed after the row was
    // built, nothing is opened.
    for (size_t i = 0; i < pf::count(schemes); ++i) {
        const auto scheme = pf::optText(pf::element(schemes, i));
        if (!scheme) continue;
        const std::string url = *scheme + "://";
        if (pf::Application::shared().canOpenURL(url)) {
            (void)pf::Application::shared().openURL(url); // the system shows what it does
            return;
        }
    }
}

void QBAppListPage::installAPP(const pf::Button& sender) {
    const pf::Value* entry = entryAt(sender.tag());
    if (!entry) return;
    const auto download = pf::optText(pf::member(*entry, "download"));
    // An absent or empty download address does nothing.
    if (download && !download->empty()) (void)pf::Application::shared().openURL(*download); // nothing to report
}
