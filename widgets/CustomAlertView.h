#pragma once
// The self-dismissing toast: a message that fades in over the calling screen, stays briefly,
// fades out by itself and then leaves its view. The common form is a dark box with the text;
// the typed forms draw a coloured band or a white box with the face picture.
#include "platform/ui/View.h"

#include <memory>
#include <string>

class CustomAlertView : public pf::View {
public:
    static constexpr double kFadeInDuration = 0.5;
    static constexpr double kHoldDuration = 0.8;
    static constexpr double kFadeOutDuration = 0.8;

    CustomAlertView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

    // A plain view without content.
    static std::shared_ptr<CustomAlertView> initWithFrame(const pf::Rect& frame);
    // The common toast: the box is centred horizontally in the frame, 22 points above its
    // vertical middle.
    static std::shared_ptr<CustomAlertView> initWithFrame(const pf::Rect& frame, const std::string& titleText);
    // Type 0 a blue band, 1 a grey band, 2 the grey "load more" band, 3 a white box with the
    // face picture; any other type an empty view at alpha 1.
    static std::shared_ptr<CustomAlertView> initWithFrame(const pf::Rect& frame, int type,
                                                          const std::string& titleText);

    // Fade in, hold, fade out; the faded toast removes itself from its view. A show while an
    // earlier one runs starts the whole sequence again.
    void show();
    // The fade-out alone.
    void disappear();

private:
    void loadBox(const std::string& text);
    void loadTyped(int type, const std::string& text);

    unsigned m_showing = 0; // counts shows; a hold or fade-out of an earlier one is stale
};
