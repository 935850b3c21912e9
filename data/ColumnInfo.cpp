#include "data/ColumnInfo.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace {

int int32(const pf::Value& v) {
    int64_t i = pf::integer(v);
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i);
}

} // namespace

ColumnInfo ColumnInfo::initWithDict(const pf::Value& dict) {
    ColumnInfo info;
    if (!dict.is_object()) return info;
    for (auto it = dict.begin(); it != dict.end(); ++it) info.setValue(it.value(), it.key());
    return info;
}

ColumnInfo ColumnInfo::infoWithDict(const pf::Value& dict) { return initWithDict(dict); }

void ColumnInfo::setValue(const pf::Value& value, const std::string& key) {
    if (key == "attachmentid") attachmentid = int32(value);
    else if (key == "attachmentimgurl") attachmentimgurl = pf::text(value);
    else if (key == "colstatus") colstatus = pf::text(value);
    else if (key == "contentsdate") contentsdate = pf::text(value);
    else if (key == "contentsid") contentsid = int32(value);
    else if (key == "contentstitle") contentstitle = pf::text(value);
    else if (key == "senddate") senddate = pf::text(value);
    else if (key == "spid") spid = int32(value);
    else if (key == "spvid") spvid = int32(value);
    else if (key == "videositeurl") videositeurl = pf::text(value);
}
