#pragma once
// One video of a special theme (an entry of "themevideolist"). Its fields carry the server's
// key names, so it fills itself from the entry; keys that name no field are skipped.
#include "platform/foundation/Value.h"

#include <string>

struct ColumnInfo {
    int attachmentid = 0;
    std::string attachmentimgurl;
    std::string colstatus;
    std::string contentsdate; // the server's time text, unchanged
    int contentsid = 0;
    std::string contentstitle;
    std::string senddate;
    int spid = 0;  // the special theme
    int spvid = 0; // the video within the theme
    std::string videositeurl;

    static ColumnInfo initWithDict(const pf::Value& dict);
    static ColumnInfo infoWithDict(const pf::Value& dict);
    // Sets the field named by key; a key that names no field does nothing. JSON null
    // empties the field.
    void setValue(const pf::Value& value, const std::string& key);

    bool operator==(const ColumnInfo&) const = default;
};
