#pragma once
// The display rules the forum's list rows share: count texts, the time of a row, shown
// texts, the pinned mark, the unread badge and text measuring.
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ForumRowStyle {
public:
    // Topic and replied rows: "%d" up to 1000, "999+" above.
    static std::string praiseText(const pf::Value& praisecount);
    // Topic rows: "%d评论" up to 1000, "999+评论" above.
    static std::string topicReplyText(const pf::Value& commentcount);
    // Replied rows: always the exact number.
    static std::string repliedReplyText(const pf::Value& commentcount);
    // Milliseconds since 1970 (non-digits at both ends dropped): "HH:mm" today, else "MM-dd".
    static std::string timeText(const pf::Value& millis);
    // A text holding backslash-u decoded; any other text unchanged.
    static std::string shownText(const pf::Value& text);
    // Height of the text in the system font of the size, wrapped at the width.
    static double textHeight(const std::string& text, double fontSize, double width);

    // The "置顶" mark, hidden until a pinned topic shows, at the height given, left of the
    // praise icon: clear of the counts and icons it sits by.
    static std::shared_ptr<pf::Label> makePinnedMark(const pf::Rect& praiseIcon, double y);
    // The author name's width: cut short of the pinned mark while the mark shows.
    static void fitNameBeforeMark(pf::Label& name, double fullWidth, const pf::Label& mark);
    // The round avatar with the default head picture until the address's picture arrives.
    static std::shared_ptr<pf::ImageView> makeAvatar(const pf::Rect& frame);
    static void setAvatar(pf::ImageView& avatar, const pf::Value& url);
    static std::shared_ptr<pf::Label> makeLabel(const pf::Rect& frame, double fontSize, int red, int green, int blue);
    static std::shared_ptr<pf::View> makeLine(const pf::Rect& frame);

    // The unread badge from its slot: hidden for "0", "..." from three characters, the
    // text's width plus 6 points per character, a circle for one character, centred on the slot.
    static void layoutBadge(pf::Label& badge, const pf::Rect& slot, const pf::Value& count);

    // A deletion answer: the list may have been replaced since the swipe, so the topic is
    // found by its id; its entry and row go, nothing when it is gone.
    static void removeTopic(std::vector<pf::Value>& rows, pf::TableView& table, int64_t topicid);
};
