#include "messages/MessageRowText.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"

std::string MessageRowText::shown(const std::string& text) {
    if (text.find("\\u") == std::string::npos) return text;
    return QBServer::shownText(text);
}

std::string MessageRowText::time(const std::string& serverTime) {
    return QBUtil::rowTimeText(QBServer::dateFromServerTime(serverTime));
}
