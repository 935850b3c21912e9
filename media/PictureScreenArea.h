#pragma once
// The area the full-screen picture screens lay out in: the whole screen (the tablet's
// landscape one), less the status bar before system 7.
#include "platform/ui/Geometry.h"

pf::Size pictureScreenArea();
