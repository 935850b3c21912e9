#pragma once
// What the tablet reply composer tells the list that opened it.
class QBHuiFuCommentControllerDelegate {
public:
    virtual ~QBHuiFuCommentControllerDelegate() = default;
    // The composer asks to be closed.
    virtual void leftButtonClick() {}
    // The server accepted the reply.
    virtual void postSuccess() {}
};
