#pragma once
// The prompts a share sheet's entries show when they cannot share yet: the tablet's alert or
// the phone's, with an optional second button; the first runs `leftBlock`.
#include <functional>
#include <optional>
#include <string>

inline constexpr const char* kShareNoWeChatText = "您需要安装微信客户端才能分享";

void showShareDialog(bool tablet, const std::string& text, const std::string& left,
                     const std::optional<std::string>& right, std::function<void()> leftBlock = {});
