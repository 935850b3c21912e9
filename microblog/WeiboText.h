#pragma once
// The status body and date texts that every microblog screen shows: one markup label maker
// with the screen's font and delegate, and the date text of a status's "created_at".
#include "platform/foundation/Value.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/RichTextLabel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class WeiboText {
public:
    static constexpr double kLineSpacing = 6;
    static constexpr double kFontSize = 16;
    static constexpr size_t kMeasuredTexts = 4096; // heights and markups kept before they are forgotten together

    // A new label at the frame's origin and width holding the status markup of the text,
    // its height fitted; the delegate hears link taps and taps elsewhere.
    static std::shared_ptr<pf::RichTextLabel> parseText(std::string_view text, const pf::Rect& frame,
                                                        const pf::Font& font,
                                                        std::weak_ptr<pf::RichTextLabelDelegate> delegate);
    // The same with a given face table (face code to picture file name).
    static std::shared_ptr<pf::RichTextLabel> parseText(std::string_view text, const pf::Rect& frame,
                                                        const pf::Font& font,
                                                        std::weak_ptr<pf::RichTextLabelDelegate> delegate,
                                                        const pf::Value& faceTable);
    // The height parseText fits a label of that width to, measured without keeping a label
    // (and once per text, width and font).
    static double textHeight(std::string_view text, double width, const pf::Font& font);
    // "created_at" ("EEE MMM dd HH:mm:ss ZZZ yyyy") as seconds since 1970.
    static std::optional<double> parseCreatedAt(std::string_view createdAt);
    // The shown date of a "created_at": "今天HH:mm", "昨天HH:mm" or "yyyy/MM/dd HH:mm";
    // empty when the text is no date.
    static std::string dateText(std::string_view createdAt);
};
