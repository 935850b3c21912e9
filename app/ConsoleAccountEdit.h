#pragma once
// The console command that opens the nickname page on the front navigation stack at once, as
// the account rows of the member centre and the tablet user page do.
namespace app {

class CommandTable;

void addAccountEditCommands(CommandTable& table);

} // namespace app
