#pragma once
// What the microblog manager tells the one screen that set itself last. Every operation may
// be left out.
class QBSinaWeiboManagerDelegate {
public:
    virtual ~QBSinaWeiboManagerDelegate() = default;
    virtual void sinaweiboLoginSuccess() {}
    virtual void sinaweiboLoginFailed() {}
    virtual void sinaweiboLoginCancel() {}
    virtual void sinaweiboLogOutSuccess() {}
    virtual void sinaweiboShareSuccess() {}
    virtual void sinaweiboShareFailed() {}
};
