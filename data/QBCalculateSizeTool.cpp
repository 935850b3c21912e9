#include "data/QBCalculateSizeTool.h"

#include "data/QBServer.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/TextMetric.h"

namespace {

// Measured with word wrapping and no height limit (a height far beyond any row).
constexpr double kNoHeightLimit = 1e7;

double textHeight(const pf::Value& dict, const char* key, double fontSize, double width) {
    const std::string text = QBServer::shownText(pf::textAt(dict, key));
    const pf::Size limit{width, kNoHeightLimit};
    return pf::TextMetric::size(text, pf::Font::systemFont(fontSize), limit, pf::LineBreakMode::WordWrap).height;
}

const pf::Device& device() { return pf::Environment::current().device(); }

} // namespace

double QBCalculateSizeTool::calculateFabiaoCellHeightWithDict(const pf::Value& dict) {
    const double width = device().isPad() ? 590 - 130 : device().screenWidth - 20;
    const double title = textHeight(dict, "topictitle", 18, width);
    const double content = textHeight(dict, "topiccontent", 15, width);
    return (title > 30 ? 73 : 52) + (content > 20 ? 38 : 20) + 12 + 13 + 12 + 1;
}

double QBCalculateSizeTool::calculateHuifuCellHeightWithDict(const pf::Value& dict) {
    const double width = device().isPad() ? 590 - 32 - 160 : device().screenWidth - 10 - 10;
    const double remark = textHeight(dict, "remark", 17, width);
    return remark > 23 ? 194 : remark + 52 + 14 + 65 + 25;
}
