/*
 * Posts the app's is-center notification on the default center, with "iscenter" set to "YES" or
 * "NO".
 */
#include "content/phone/IsCenterNotice.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "shell/AppDelegate.h"

void postIsCenter(bool centered) {
    pf::Value info = pf::Value::object();
    info["iscenter"] = centered ? "YES" : "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}
