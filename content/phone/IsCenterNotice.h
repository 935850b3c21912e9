#pragma once
// The "iscenter" notification of the phone screens: "YES" when a screen is pushed that the
// tab bar must not cover, "NO" when the tab bar comes back.
void postIsCenter(bool centered);
