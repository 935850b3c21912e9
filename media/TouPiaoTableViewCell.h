#pragma once
// A table cell known only to a layout file; no screen uses it and it adds nothing.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class TouPiaoTableViewCell : public pf::TableViewCell {
public:
    using pf::TableViewCell::TableViewCell;
    static std::shared_ptr<TouPiaoTableViewCell> create(const std::string& reuseIdentifier);
};
