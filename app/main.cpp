#include "app/Host.h"
#include "app/ProgramAllocator.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    app::useProgramAllocator();
    return app::runHost(std::vector<std::string>(argv + 1, argv + argc));
}
