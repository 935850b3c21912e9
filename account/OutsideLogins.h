#pragma once
// Ending the outside-account logins a user came in by. Each page ends those its own flow
// may have started.
class OutsideLogins {
public:
    // The QQ login with its stored keys, and the microblog manager's login.
    static void endQQAndWeibo();
    // endQQAndWeibo(), then the stored WeChat id.
    static void endAll();
    // endAll(), and the login record emptied.
    static void endEveryLogin();
    // The share manager's microblog login, restored at start, with its stored keys. One made
    // in this run lives in the microblog manager only.
    static void endRestoredWeibo();
};
