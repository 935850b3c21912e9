#pragma once
// What the paged message lists share: the table with its empty banner and refresh header, the
// bar narrowed to the list, and the paging state (page number, one request at a time, and on
// the lists that ask for it a pull that waits for the page on its way).
#include "data/WDHttpTool.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/UrlRequest.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

class MessageListPaging;
class MessageTableViewCell;
class QBNavgationbar;

class MessagePagedList {
public:
    struct Look {
        pf::Rect frame;
        pf::TableViewStyle style = pf::TableViewStyle::Plain;
        std::string tableName;
        std::string bannerName;
        std::string bannerText;
        // The face refresh header of the tablet panes instead of the arrow one.
        bool faceHeader = false;
        bool showsScrollIndicator = true;
        // The grey strip over each section; the tablet pane has none.
        bool sectionStrips = true;
        // Every row as high, when the rows are all alike.
        std::optional<double> rowHeight = std::nullopt;
    };

    // A pull while a page is on its way either waits for that page or is dropped.
    explicit MessagePagedList(bool pullWaitsForPage) : m_pullWaitsForPage(pullWaitsForPage) {}
    ~MessagePagedList();
    MessagePagedList(const MessagePagedList&) = delete;
    MessagePagedList& operator=(const MessagePagedList&) = delete;

    static void narrowBar(QBNavgationbar& bar, double width);
    // The tablet bar shows its title in a label of its own over the narrowed bar.
    static void addPadTitle(QBNavgationbar& bar, const std::string& text);
    // From under the bar to the foot of the screen; the tablet pane is 708 high.
    static double listHeight();
    // The list of a pane `width` wide: the bar narrowed to it (with its title on the tablet) and
    // the list's frame under the bar.
    static pf::Rect paneUnderBar(QBNavgationbar& bar, double width, const std::string& padTitle);
    // A notice over the list: a failure (type 0) under `top`, any other at the foot.
    static void toast(pf::View& root, int type, const std::string& text, double width, double top);
    // The grey strip over each section of the phone lists.
    static std::shared_ptr<pf::View> sectionStrip(double width);

    // The comment card of a row, its white card as high as the row and its reply button
    // tagged with the row; a new one is made when none waits under the identifier.
    static std::shared_ptr<MessageTableViewCell> commentCell(pf::TableView& tableView, const char* identifier,
                                                             double width, double height, int row);

    // Adds the table to root and the hidden banner to the table, answered by the list's owner.
    void build(pf::View& root, const Look& look, const std::shared_ptr<MessageListPaging>& owner);

    // Asks the server method for the page `pageno`; nothing while an answer is awaited.
    void request(const std::string& method, int pageSize, WDHttpTool::SuccessBlock answered,
                 WDHttpTool::FailedBlock failed);
    // The same, answered to the screen's members while the screen lives.
    template <class Screen>
    void request(const std::string& method, int pageSize, const std::shared_ptr<Screen>& screen,
                 void (Screen::*answered)(const pf::Value&), void (Screen::*failed)()) {
        std::weak_ptr<Screen> weak = screen;
        request(
            method, pageSize,
            [weak, answered](const pf::Value& reply) {
                if (auto me = weak.lock()) ((*me).*answered)(reply);
            },
            [weak, failed](const pf::HttpError&) {
                if (auto me = weak.lock()) ((*me).*failed)();
            });
    }
    // The table after an answer left `count` rows, the first `from` there before (TableRows).
    void showRows(size_t from, size_t count);
    // An answer or a failure arrived: the next request may go.
    void endRequest() { m_requesting = false; }
    // True when the drag went past the end and the next page is due.
    bool draggedForNextPage(pf::ScrollView& scrollView);
    // Whether a pull counts now: one while a page is on its way is dropped unless it waits.
    bool takesPull() const { return !m_requesting || m_pullWaitsForPage; }
    // A pull taken: true when page 1 is due now, else it waits for the page on its way.
    bool pulled();
    // True once when a pull waited for the page just answered.
    bool takeWaitingPull();

    int pageno() const { return m_pageno; }
    bool ismoredata() const { return m_ismoredata; }
    bool isRequesting() const { return m_requesting; }
    bool sectionStrips() const { return m_sectionStrips; }
    std::shared_ptr<MessageListPaging> owner() const { return m_owner.lock(); }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<pf::View>& banner() const { return m_banner; }

private:
    bool m_pullWaitsForPage;
    int m_pageno = 1;
    bool m_ismoredata = false;
    bool m_requesting = false;
    bool m_pullWaiting = false;
    bool m_sectionStrips = true;
    std::weak_ptr<MessageListPaging> m_owner;
    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<pf::View> m_banner;
};
