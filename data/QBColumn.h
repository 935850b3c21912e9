#pragma once
// A column video item, with the fields of ColumnInfo. No reply fills it.
#include <string>

struct QBColumn {
    int attachmentid = 0;
    std::string attachmentimgurl;
    std::string colstatus;
    std::string contentsdate;
    std::string contentstitle;
    int contentsid = 0;
    int spid = 0;
    int spvid = 0;
    std::string senddate;
    std::string videositeurl;

    bool operator==(const QBColumn&) const = default;
};
