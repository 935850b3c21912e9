/*
 * Appends a server page of comments to three parallel vectors, one entry each, and then tells the
 * list which range of rows is new.
 */
#include "messages/ReceivedComments.h"

#include "messages/MessagePagedList.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

size_t ReceivedComments::take(const pf::Value& reply, MessagePagedList& list, RowHeight rowHeight) {
    const pf::Value& records = pf::member(reply, "topiccommentlist");
    const size_t n = pf::isArray(records) ? pf::count(records) : 0;
    if (n > 0) {
        list.banner()->setHidden(true);
    } else if (!list.ismoredata()) {
        list.banner()->setHidden(false);
    }
    if (!list.ismoredata()) clear();
    const size_t before = infos.size();
    for (size_t i = 0; i < n; ++i) {
        const pf::Value& entry = pf::element(records, i);
        entries.push_back(entry);
        infos.push_back(MessageInfo::infoWithDict(entry));
        // Each height is measured from the remark once, as the record arrives, so heightAt only
        // has to look it up.
        rowHeights.push_back(rowHeight(infos.back().remark));
    }
    // For example, with 20 rows held and 5 arriving, this calls showRows(20, 25). A first page
    // calls showRows(0, n).
    list.showRows(before, infos.size());
    return n;
}

void ReceivedComments::clear() {
    infos.clear();
    entries.clear();
    rowHeights.clear();
}
