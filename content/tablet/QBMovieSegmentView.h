/*
 * Declares the strip view: its fixed 916 by 64 size, the tag bases that turn a tapped button back
 * into its title index, and the weakly held delegate. It also holds the parallel vectors of
 * buttons, labels and separators that the layout fills. Construction goes through
 * initWithTitleArray, which sizes the view and builds buttons only for a non-empty list.
 */
#pragma once
// The strip of special themes over the tablet video grid: one button per theme title, the
// chosen one lit, separators between the buttons while none is chosen.
#include "content/tablet/QBMovieSegmentViewDelegate.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class QBMovieSegmentView : public pf::View {
public:
    static constexpr double kWidth = 916;
    static constexpr double kHeight = 64;
    // Tags are kButtonTag + i, kTitleTag + i and kSeparatorTag + i; the gaps of 100 keep the three
    // ranges apart for up to 100 titles.
    static constexpr int kButtonTag = 100;
    static constexpr int kTitleTag = 200;
    static constexpr int kSeparatorTag = 300;
    static constexpr const char* kPlayPicture = "ipad_zixun_play";

    explicit QBMovieSegmentView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}
    static std::shared_ptr<QBMovieSegmentView> initWithTitleArray(const std::vector<std::string>& titles);

    // -1 means nothing is chosen.
    int index() const { return m_index; }
    const std::vector<std::string>& titleArray() const { return m_titleArray; }
    void setTitleArray(const std::vector<std::string>& titles);
    void loadSubViewWithTitleArray(const std::vector<std::string>& titles);
    // Clears the selection.
    void initSegment();
    void butAction(pf::Button& sender);
    void setDeleagte(std::weak_ptr<QBMovieSegmentViewDelegate> delegate) { m_deleagte = std::move(delegate); }

    const std::vector<std::shared_ptr<pf::Button>>& buttons() const { return m_buttons; }
    const std::vector<std::shared_ptr<pf::View>>& separators() const { return m_separators; }

private:
    void paint(size_t button, bool selected);

    int m_index = -1;
    std::vector<std::string> m_titleArray;
    // Held weakly, so the strip never keeps its delegate alive.
    std::weak_ptr<QBMovieSegmentViewDelegate> m_deleagte;
    std::vector<std::shared_ptr<pf::Button>> m_buttons;
    std::vector<std::shared_ptr<pf::Label>> m_titles;
    // One entry shorter than m_buttons whenever there are titles.
    std::vector<std::shared_ptr<pf::View>> m_separators;
};
