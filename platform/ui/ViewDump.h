#pragma once
// The screen as text: one line per view, indented two spaces per level, in subview order
// (back to front):
//
//   Label "titleLabel" (60,20,200,40) text="新闻" tag=3
//
// class, member name (when given), frame in the superview, then what it shows: text, image
// name (image=...), tag when not 0, the view's own attributes (selected, disabled, page=1/3,
// ...), alpha when below 1, and "hidden". The subviews of a hidden view or of one with alpha
// below 0.01 are not shown: they are not on screen.
#include <string>

namespace pf {

class View;

std::string dumpViewTree(const View& root);
// The key window's tree, or an empty text when there is no key window.
std::string dumpKeyWindow();

} // namespace pf
