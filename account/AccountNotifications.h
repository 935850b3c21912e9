#pragma once
// What the account pages post when the user logs in or out or changes the profile; the side
// bar, the forum lists and the account pages themselves hear them. Posted without object or
// user info.
struct AccountNotifications {
    static constexpr const char* kLogin = "user_login_success";
    static constexpr const char* kLogout = "user_logout_success";
    static constexpr const char* kHeadpicChanged = "user_headpic_did_changed";
    static constexpr const char* kNameChanged = "user_name_did_changed";
    // The phone's user page posts its own name for a logout.
    static constexpr const char* kPhoneLogout = "islogout";
};
