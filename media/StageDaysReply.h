#pragma once
// The theatre's days of stages in a reply of the content server, as both theatre screens
// read it: none when the reply is not a success (its code is logged), else the days it holds
// (empty when it holds none).
#include "data/QBStage.h"
#include "platform/foundation/Value.h"

#include <optional>

std::optional<QBStageDays> stageDaysInReply(const pf::Value& reply);
