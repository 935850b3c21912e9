#pragma once
// A large picture that a media screen keeps in a file of its own: the file is read back only
// when it holds a picture, and a fetched body is kept only when it is one. Files are read and
// pictures decoded on the picture worker; the answers come on a later turn of the loop, never
// inside the call, and only to the screen's last ask.
#include "platform/ui/Image.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace KeptPicture {

// Bodies this long or shorter are no picture.
constexpr size_t kShortestPicture = 499;

struct Kept {
    std::shared_ptr<const std::string> bytes;
    pf::ImagePtr picture;
};

// A screen's last ask, held by the screen: answers to an earlier one, or to a screen gone,
// are dropped.
class LastAsk {
public:
    // A new ask, superseding the one before.
    std::weak_ptr<int> next() {
        m_ask = std::make_shared<int>(0);
        return m_ask;
    }
    void drop() { m_ask.reset(); }

private:
    std::shared_ptr<int> m_ask;
};

// What the file holds goes to `show`; without a picture in the file (which is then fetched
// again and replaced) `fetch` runs, at once when there is no path or no file there.
void showOrFetch(const std::string& path, LastAsk& ask, std::function<void(const Kept&)> show,
                 std::function<void()> fetch);
// The picture in a fetched body, written to the file before it is told (without a path, or
// when the write fails, it is shown all the same and fetched again next time); none and
// nothing written when the body holds none.
void keep(const std::string& path, std::string body, LastAsk& ask,
          std::function<void(const std::optional<Kept>&)> done);

} // namespace KeptPicture
