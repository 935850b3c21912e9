#pragma once
// The microblog manager keeps its delegate unretained: a screen going away lets go of it if
// it is still that screen.
#include <memory>

void releaseWeiboManagerDelegate(const std::weak_ptr<const void>& screen);
