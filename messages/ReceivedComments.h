#pragma once
// The received comments both comment lists hold: each record as the server sent it, read
// into a MessageInfo, and its row height measured once.
#include "messages/MessageInfo.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <string>
#include <vector>

class MessagePagedList;

struct ReceivedComments {
    using RowHeight = double (*)(const std::string& remark);

    std::vector<MessageInfo> infos;
    std::vector<pf::Value> entries;
    std::vector<double> rowHeights;

    // Takes a successful reply's "topiccommentlist": the banner shows when page 1 came empty,
    // page 1 replaces the rows and later pages follow them. Returns how many records came.
    size_t take(const pf::Value& reply, MessagePagedList& list, RowHeight rowHeight);
    void clear();
    bool has(int row) const { return row >= 0 && static_cast<size_t>(row) < infos.size(); }
    double heightAt(int row) const { return has(row) ? rowHeights[static_cast<size_t>(row)] : 0; }
};
