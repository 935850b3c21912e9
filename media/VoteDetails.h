#pragma once
// What a vote page is filled with before it opens: the vote, whether it is over, and the
// title and description its share sheet sends. Held alike by the phone page and the tablet
// panel.
#include <cstdint>
#include <string>
#include <utility>

class VoteDetails {
public:
    int32_t voteID() const { return m_voteID; }
    void setVoteID(int32_t id) { m_voteID = id; }
    bool isComplete() const { return m_isComplete; }
    void setIsComplete(bool on) { m_isComplete = on; }
    const std::string& voteTitle() const { return m_voteTitle; }
    void setVoteTitle(std::string text) { m_voteTitle = std::move(text); }
    const std::string& voteDescription() const { return m_voteDescription; }
    void setVoteDescription(std::string text) { m_voteDescription = std::move(text); }

protected:
    ~VoteDetails() = default;

    int32_t m_voteID = 0;
    bool m_isComplete = false;
    std::string m_voteTitle;
    std::string m_voteDescription;
};
