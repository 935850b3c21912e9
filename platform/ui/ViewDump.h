#pragma once
// The screen as text: one line per view, indented two spaces per level, in subview order
// (back to front):
//
//   Label "titleLabel" (60,20,200,40) text="新闻" tag=3
//
// class, member name (when given), frame in the superview, then what it shows: text, image
// name (image=...), tag when not 0, accessibility label and traits when a screen set them,
// the view's own attributes (selected, disabled, page=1/3, ...), alpha when below 1, and
// "hidden". The subviews of a hidden view or of one with alpha below 0.01 are not shown:
// they are not on screen.
//
// Nor are views that cannot be seen where they are: outside the root's bounds, or outside a
// view that clips to its bounds (content scrolled away, pages of a pager not showing). A
// view that is itself off screen but holds views that show keeps its line, marked
// "offscreen".
//
// The whole screen adds, after the window's tree, what lies above it: the keyboard (its
// frame, and the input view shown in its place with that view's tree) and the system alerts
// and action sheets shown, oldest first, each on one line without a frame:
//
//   Keyboard (0,352,320,216)
//   AlertView text="提示" message="网络不给力" buttons=[取消|确定] cancel=0
#include <string>

namespace pf {

class View;
class Window;

std::string dumpViewTree(const View& root);
// The window's tree and what shows above it; "no key window" and what shows above, for none.
std::string dumpScreen(Window* window);
// The whole screen over the key window.
std::string dumpKeyWindow();

// Whether a user could see the view: it and its ancestors are neither hidden nor faded below
// 0.01, and its rectangle meets the part of its root that clipping ancestors leave showing.
bool isOnScreen(const View& view);

// A text as the dump quotes it: in double quotes, with quotes, backslashes and line breaks
// escaped.
std::string dumpQuoted(const std::string& text);

} // namespace pf
