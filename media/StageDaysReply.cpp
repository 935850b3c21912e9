#include "media/StageDaysReply.h"

#include "data/QBParser.h"
#include "data/QBServer.h"
#include "platform/foundation/Log.h"

#include <variant>

std::optional<QBStageDays> stageDaysInReply(const pf::Value& reply) {
    if (!QBServer::isSuccess(reply)) {
        pf::devLog("error code = " + QBServer::resultText(reply).value_or("(null)"));
        return std::nullopt;
    }
    QBParsedContent parsed = QBParser::parseDataWithContent(reply);
    if (auto* stages = std::get_if<QBStageDays>(&parsed)) return std::move(*stages);
    return QBStageDays{};
}
