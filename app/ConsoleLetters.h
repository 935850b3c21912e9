#pragma once
// The console command that opens the list of conversations with unread letters on the stack
// in front, for the sample user (logged in first when nobody is).
namespace app {

class CommandTable;

void addLetterCommands(CommandTable& table);

} // namespace app
