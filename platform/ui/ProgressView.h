/*
 * Holds a bar style, a progress fraction and two tint colours. The view only stores and reports
 * them, and the fraction is clamped when it is set.
 */
#pragma once
// A progress bar: progress from 0 to 1.
#include "platform/ui/View.h"

namespace pf {

// Fixed at construction; no member changes it afterwards.
enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    explicit ProgressView(Token token, ProgressViewStyle style = ProgressViewStyle::Default);
    static std::shared_ptr<ProgressView> create(ProgressViewStyle style = ProgressViewStyle::Default) {
        return std::make_shared<ProgressView>(Token{}, style);
    }

    ProgressViewStyle style() const { return m_style; }
    double progress() const { return m_progress; }
    // Kept within 0 and 1.
    void setProgress(double p, bool animated = false);
    Color progressTintColor() const { return m_tint; }
    void setProgressTintColor(const Color& c) { m_tint = c; }
    Color trackTintColor() const { return m_trackTint; }
    void setTrackTintColor(const Color& c) { m_trackTint = c; }

    std::string dumpAttributes() const override;

private:
    ProgressViewStyle m_style;
    // Starts empty; dumpAttributes prints this value.
    double m_progress = 0;
    // Defaults: a blue filled part over a light grey track, both replaceable at any time.
    Color m_tint = Color::rgb(0, 122, 255);
    Color m_trackTint = Color::lightGray();
};

} // namespace pf
