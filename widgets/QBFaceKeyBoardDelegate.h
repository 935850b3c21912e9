#pragma once
// What the face keyboard tells its composer: a face code, an emoji, an empty text (a face
// without a code) or "delete".
#include <string>

class QBFaceKeyBoardDelegate {
public:
    virtual ~QBFaceKeyBoardDelegate() = default;
    virtual void faceKeyboardDidClick(const std::string& text) = 0;
};
