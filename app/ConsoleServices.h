#pragma once
// The console commands that play the outside services' side: logins finishing or failing,
// the push service's answers, the system's device token and notifications, location fixes.
namespace app {

class CommandTable;

void addServiceCommands(CommandTable& table);

} // namespace app
