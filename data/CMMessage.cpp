#include "data/CMMessage.h"

#include <optional>

void CMMessage::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeBool("messageWasRead", messageWasRead);
    coder.encodeInt64("messageID", messageID);
    coder.encodeString("messageTitle", messageTitle);
    coder.encodeString("messageDescription", messageDescription);
    coder.encodeString("messageDateString", messageDateString);
}

CMMessage CMMessage::initWithCoder(const pf::KeyedUnarchiver& coder) {
    CMMessage message;
    message.messageWasRead = coder.decodeBool("messageWasRead");
    message.messageID = coder.decodeInt64("messageID");
    message.messageTitle = coder.decodeString("messageTitle");
    message.messageDescription = coder.decodeString("messageDescription");
    message.messageDateString = coder.decodeString("messageDateString");
    return message;
}

std::string CMMessage::archivedData() const {
    pf::KeyedArchiver coder;
    encodeWithCoder(coder);
    return coder.data();
}

std::optional<CMMessage> CMMessage::unarchive(std::string_view bytes) {
    std::optional<pf::KeyedUnarchiver> coder = pf::KeyedUnarchiver::fromData(bytes);
    if (!coder) return std::nullopt;
    return initWithCoder(*coder);
}
