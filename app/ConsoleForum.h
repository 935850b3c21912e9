#pragma once
// The console command that pushes the list of the user's own topics, which no screen opens,
// on the stack in front, for the sample user (logged in first when nobody is).
namespace app {

class CommandTable;

void addForumCommands(CommandTable& table);

} // namespace app
