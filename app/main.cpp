#include "app/Host.h"

#include <string>
#include <vector>

int main(int argc, char** argv) { return app::runHost(std::vector<std::string>(argv + 1, argv + argc)); }
