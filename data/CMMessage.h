#pragma once
// A stored system message, archived with keys of its field names.
#include "platform/foundation/KeyedArchiver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct CMMessage {
    bool messageWasRead = false;
    int64_t messageID = 0;
    std::string messageTitle;
    std::string messageDescription;
    std::string messageDateString; // "yyyy/MM/dd"

    void encodeWithCoder(pf::KeyedArchiver& coder) const;
    static CMMessage initWithCoder(const pf::KeyedUnarchiver& coder);

    // The message's archive, and a message read back from one (nullopt for bytes that are
    // no archive).
    std::string archivedData() const;
    [[nodiscard]] static std::optional<CMMessage> unarchive(std::string_view bytes);

    bool operator==(const CMMessage&) const = default;
};
