#include "sample/SampleVotePages.h"

namespace sample {

namespace {

std::string votePagesEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> SampleVotePages::page(const std::string& path, const std::string& voteID,
                                                 const std::string& userID) {
    const bool running = path == "/votepage/index";
    if (!running && path != "/votepage/complete") return std::nullopt;
    std::string body = "<html><head><title>投票</title></head><body>";
    body += "<h2>" + std::string(running ? "投票进行中" : "投票已结束") + "</h2>";
    body += "<p>投票编号：" + votePagesEscaped(voteID) + "</p>";
    if (running) {
        body += userID.empty() ? "<p>登录后即可投票</p>" : "<p>用户：" + votePagesEscaped(userID) + "</p>";
        body += "<p>请选择您支持的选项，每人限投一次。</p>";
    } else {
        body += "<p>感谢参与，结果已公布。</p>";
    }
    body += "</body></html>";
    return body;
}

} // namespace sample
