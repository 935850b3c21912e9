#pragma once
// The private app home of the current environment and its folders. Each folder is created
// (0700) on first use.
#include <string>

namespace pf {

class Paths {
public:
    static std::string home();
    static std::string documents(); // <home>/Documents
    static std::string library();   // <home>/Library
    static std::string caches();    // <home>/Library/Caches
    static std::string tmp();       // <home>/tmp: "the temporary directory"
    // <folder>/<name> joined with one slash.
    static std::string join(const std::string& folder, const std::string& name);
};

} // namespace pf
