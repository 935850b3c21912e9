#pragma once

#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {
class View;
}

// What a comment list screen keeps of its thread: the records and their rows, the next page to
// ask for, whether a page is on its way, and the comment a reply or deletion is about.
template <class Cell>
struct CommentThreadState {
    std::vector<pf::Value> dataArray;
    std::vector<std::shared_ptr<Cell>> cellArray;
    int page = 1;
    int commentIndex = -1;
    bool isCommentClick = false;
    bool isLoading = true;
    int toDeletCommentID = 0;
};

namespace comment_screen {

// A short message across the middle of the screen; on a phone it centres on `screenHeight`.
void toast(pf::View& root, const std::string& text, double screenHeight);
// Shows a waiting overlay above everything else on the screen.
void showOver(pf::View& root, pf::View& overlay);

} // namespace comment_screen
