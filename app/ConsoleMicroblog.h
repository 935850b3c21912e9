#pragma once
// The console commands that open the microblog screens, which no screen of the application
// opens, for the sample microblog user (signed in first when nobody is).
namespace app {

class CommandTable;

void addMicroblogCommands(CommandTable& table);

} // namespace app
