#pragma once
// A large picture that a media screen keeps in a file of its own: the file is read back only
// when it holds a picture, and a fetched body is kept only when it is one.
#include "platform/ui/Image.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace KeptPicture {

// Bodies this long or shorter are no picture.
constexpr size_t kShortestPicture = 499;

struct Kept {
    std::string bytes;
    pf::ImagePtr picture;
};

// The picture in a body worth showing and keeping, or null.
pf::ImagePtr in(std::string_view body);
// What the file holds; none without a path or without a picture in the file, which is then
// fetched again and replaced.
std::optional<Kept> read(const std::string& path);
// The picture in a fetched body, written to the file first (without a path, or when the write
// fails, it is shown all the same and fetched again next time); null and nothing written when
// the body holds none.
pf::ImagePtr keep(const std::string& path, std::string_view body);

} // namespace KeptPicture
