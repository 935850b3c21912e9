#pragma once
// The phone vote page, opened from the home's vote rows. For now a plain screen showing its
// name; it keeps what the home gives it.
#include "platform/ui/Image.h"
#include "shell/StandInScreen.h"

#include <cstdint>
#include <memory>
#include <string>

class QBVoteViewController : public StandInScreen {
public:
    explicit QBVoteViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBVoteViewController> initWithNibName(const std::string& nibName);

    int32_t voteID() const { return m_voteID; }
    void setVoteID(int32_t id) { m_voteID = id; }
    bool isComplete() const { return m_isComplete; }
    void setIsComplete(bool on) { m_isComplete = on; }
    const std::string& voteTitle() const { return m_voteTitle; }
    void setVoteTitle(std::string text) { m_voteTitle = std::move(text); }
    const std::string& voteDescription() const { return m_voteDescription; }
    void setVoteDescription(std::string text) { m_voteDescription = std::move(text); }
    const pf::ImagePtr& toShareImage() const { return m_toShareImage; }
    void setToShareImage(pf::ImagePtr image) { m_toShareImage = std::move(image); }

private:
    int32_t m_voteID = 0;
    bool m_isComplete = false;
    std::string m_voteTitle;
    std::string m_voteDescription;
    pf::ImagePtr m_toShareImage;
};
