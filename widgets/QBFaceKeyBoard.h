#pragma once
// A panel of face pictures and emoji shown in place of the system keyboard by the microblog
// composers. Three groups ("默认", "Emoji", "浪小花") chosen by buttons; each group is a paged
// grid with a delete cell on every page. Taps go to the delegate as text: a face's code from
// the bundle's face table, an emoji, or "delete".
#include "platform/Forward.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "widgets/QBFaceKeyBoardDelegate.h"

#include <memory>
#include <string>
#include <vector>

class QBFaceKeyBoard : public pf::View, public pf::ScrollViewDelegate {
public:
    static constexpr int kDeleteTag = 1000000;
    static constexpr int kFaceAreaTag = 1000001;
    static constexpr int kPageControlTag = 1000002;
    static constexpr int kGroupTagBase = 10000;
    static constexpr int kFaceCount = 155;

    QBFaceKeyBoard(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

    // The frame given is replaced by the keyboard's own: the screen's width by 216 on the
    // phone, 1024 by 352 on the tablet. Starts on the first group.
    static std::shared_ptr<QBFaceKeyBoard> initWithFrame(const pf::Rect& frame);
    static pf::Rect keyboardFrame();

    std::weak_ptr<QBFaceKeyBoardDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QBFaceKeyBoardDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<std::shared_ptr<pf::Button>>& groupButtonsArray() const { return m_groupButtonsArray; }

    void faceGroupSelected(pf::Button& sender);
    // Rebuilds the face area for group 0, 1 or 2, on its first page.
    void reloadFaces(int group);
    void loadEmoji();
    void faceButtonClick(pf::Button& sender);
    void emojiButtonClick(pf::Button& sender);

    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

private:
    // The face area and its page control, emptied of cells.
    std::shared_ptr<pf::ScrollView> makeArea(int pages);
    std::shared_ptr<pf::Button> deleteButton(const pf::Rect& frame, void (QBFaceKeyBoard::*action)(pf::Button&));
    void report(const std::string& text);

    std::weak_ptr<QBFaceKeyBoardDelegate> m_delegate;
    std::vector<std::shared_ptr<pf::Button>> m_groupButtonsArray;
};
