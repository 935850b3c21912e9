#pragma once
// The list "私信": one row per partner whose letters are not all read, paged from the server
// twenty at a time, pulled to refresh and dragged past the end for more. A row opens the
// conversation: pushed on the phone, a panel over a dimmed cover on the tablet.
#include "messages/MessageBarScreen.h"
#include "messages/MessageListPaging.h"
#include "messages/SixinInfo.h"
#include "messages/WDDirectMessagesViewControllerDelegate.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

class WDDirectMessagesViewController;

class SiXinViewController : public MessageBarScreen,
                            public WDDirectMessagesViewControllerDelegate,
                            public MessageListPaging {
public:
    static constexpr int kPageSize = 20;

    explicit SiXinViewController(Token token);
    ~SiXinViewController() override;
    static std::shared_ptr<SiXinViewController> create();
    // Phone pages may make it from the layout file "SiXinViewController".
    static std::shared_ptr<SiXinViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Popped by any way: the shell is told the centre closed ("iscenter" "NO").
    void didMoveToParentViewController(pf::ViewController* parent) override;

    // Asks for the page `pageno`; nothing while an answer is awaited.
    void requestList();
    // The tablet opening of a row.
    void didSelectedRow(int row);
    // A tap on the tablet cover: the panel and the cover fade away together.
    void tapGR();

    // WDDirectMessagesViewControllerDelegate
    void directMessagesViewControllerClose(WDDirectMessagesViewController& controller) override;
    // pf::TableViewDataSource / pf::TableViewDelegate
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    const std::vector<SixinInfo>& dataList() const { return m_dataList; }
    double viewWidth() const { return m_viewWidth; }
    const std::shared_ptr<pf::View>& unsixinView() const { return m_list.banner(); }
    const std::shared_ptr<pf::View>& coverView() const { return m_coverView; }
    const std::shared_ptr<WDDirectMessagesViewController>& directMessgaesVC() const { return m_directMessgaesVC; }

private:
    void requestPage() override { requestList(); }
    void loadsubView();
    void answered(const pf::Value& reply);
    void failed();
    void toast(int type, const std::string& text);

    std::vector<SixinInfo> m_dataList;
    double m_viewWidth = 0;
    std::shared_ptr<pf::View> m_coverView;
    std::shared_ptr<WDDirectMessagesViewController> m_directMessgaesVC;
};
