#pragma once
// The console commands that open the account edit pages (nickname, password, bound number)
// on the front navigation stack, as the member centre and the tablet user page will.
namespace app {

class CommandTable;

void addAccountEditCommands(CommandTable& table);

} // namespace app
