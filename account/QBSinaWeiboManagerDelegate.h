#pragma once
// What the microblog manager tells the one screen that set itself last. Every operation may
// be left out: one not overridden hears nothing.
#include "platform/foundation/Value.h"

#include <cstdint>

class QBSinaWeiboManagerDelegate {
public:
    virtual ~QBSinaWeiboManagerDelegate() = default;
    virtual void sinaweiboLoginSuccess() {}
    virtual void sinaweiboLoginFailed() {}
    virtual void sinaweiboLoginCancel() {}
    virtual void sinaweiboLogOutSuccess() {}
    // The user as the service sent it ("screen_name", "name", ...).
    virtual void sinaweiboReceivedUserNameSuccess(const pf::Value& user) {}
    virtual void sinaweiboReceivedUserNameFailed() {}
    virtual void sinaweiboShareSuccess() {}
    virtual void sinaweiboShareFailed() {}
    virtual void sinaweiboGetWeiboListFailed() {}
    virtual void sinaweiboGetWeiboListSuccess(const pf::Value& statuses) {}
    virtual void sinaweiboGetUserWeiboListFailed() {}
    virtual void sinaweiboGetUserWeiboListSuccess(const pf::Value& statuses) {}
    virtual void sinaweiboRepostSuccess() {}
    virtual void sinaweiboRepostFailed() {}
    virtual void sinaweiboCommentSuccess() {}
    virtual void sinaweiboCommentFailed() {}
    virtual void sinaweiboMessageSuccess() {}
    virtual void sinaweiboMessageFailed() {}
    virtual void sinaweiboGetCommentListFailed() {}
    virtual void sinaweiboGetCommentListSuccessed(const pf::Value& comments, int64_t totalNumber) {}
    virtual void sinaweiboGetRepostListFailed() {}
    virtual void sinaweiboGetRepostListSuccessed(const pf::Value& reposts, int64_t totalNumber) {}
    virtual void sinaweiboIsFriendRequestFailed() {}
    // Whether the other user follows the own user.
    virtual void sinaweiboIsFriend(bool followedBy) {}
    virtual void sinaweiboCreatFriendFailed() {}
    virtual void sinaweiboCreatFriendSuccess() {}
    virtual void sinaweiboDeleteFriendFailed() {}
    virtual void sinaweiboDeleteFriendSuccess() {}
    virtual void sinaweiboGetFriendListFailed() {}
    virtual void sinaweiboGetFriendListSuccessed(const pf::Value& ids) {}
};
