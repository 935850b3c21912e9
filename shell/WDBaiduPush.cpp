/*
 * Keeps the push binding's four values on a single instance held by the current environment. Each
 * parse writes into that shared instance rather than making a new one, so every holder sees the
 * latest binding.
 */
#include "shell/WDBaiduPush.h"

#include "platform/foundation/Environment.h"

std::shared_ptr<WDBaiduPush> WDBaiduPush::sharedBaiduPush() {
    return pf::Environment::current().service<WDBaiduPush>();
}

std::shared_ptr<WDBaiduPush> WDBaiduPush::create() { return std::make_shared<WDBaiduPush>(Token{}); }

std::shared_ptr<WDBaiduPush> WDBaiduPush::baiduPushWithDict(const pf::Value& dict) {
    auto push = sharedBaiduPush();
    // Every field is written on each parse, so a value left by the last binding does not survive.
    push->m_appid = pf::optText(pf::member(dict, "app_id"));
    push->m_channelid = pf::optText(pf::member(dict, "channel_id"));
    push->m_requestid = pf::optText(pf::member(dict, "request_id"));
    push->m_userid = pf::optText(pf::member(dict, "user_id"));
    return push;
}
