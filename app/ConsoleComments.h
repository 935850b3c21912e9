#pragma once
// The console command that opens the list of comments received on the sample user's topics
// on the stack in front (logged in first when nobody is).
namespace app {

class CommandTable;

void addCommentCommands(CommandTable& table);

} // namespace app
