#pragma once
// What the phone and tablet recommended-apps pages share: the bundle's list of apps, one row
// per entry with a button that opens the app when one of its schemes can be opened and its
// download address otherwise. The table is reloaded each time the page appears, so the
// buttons follow apps installed or removed meanwhile.
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBAppListPage : public pf::ViewController, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "cellIdentifier";
    static constexpr const char* kOpenTitle = "打开";
    static constexpr const char* kDownloadTitle = "下载";
    static constexpr const char* kSeparatorPicture = "app_line.png";

    explicit QBAppListPage(Token token) : pf::ViewController(token) {}

    // The entries of the list file: empty when it is missing, unreadable or no array; entries
    // that are no dictionary are left out.
    static std::vector<pf::Value> readAppList(const std::optional<std::string>& path);
    // One of the entry's schemes + "://" can be opened.
    static bool isInstalled(const pf::Value& entry);

    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;

    void openAPP(const pf::Button& sender);
    void installAPP(const pf::Button& sender);

    const std::vector<pf::Value>& appArray() const { return m_appArray; }
    // Replaces the list read at loading; shown from the next reload.
    void setAppArray(std::vector<pf::Value> apps) { m_appArray = std::move(apps); }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }

protected:
    struct RowGeometry {
        pf::Rect icon, title, desc, button;
        std::optional<pf::Rect> separator;
        bool plainRow; // no highlight, clear background
    };
    virtual RowGeometry rowGeometry() const = 0;
    void loadAppArray();
    // The table at `frame` in `parent`, no separator lines.
    void addTable(pf::View& parent, const pf::Rect& frame);

    std::shared_ptr<pf::TableView> m_table;

private:
    const pf::Value* entryAt(int row) const;

    std::vector<pf::Value> m_appArray;
};
