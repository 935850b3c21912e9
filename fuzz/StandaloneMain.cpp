// Runs one fuzz target, named by the first argument, once over every file of the given
// directories and files, so the test command replays each corpus without libFuzzer (which
// GCC does not have).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using FuzzOne = int (*)(const uint8_t* data, size_t size);

#define FUZZ_TARGET(name) extern "C" int fuzz_##name##_one(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    FuzzOne one;
};

constexpr Target kTargets[] = {
#define FUZZ_TARGET(name) {#name, fuzz_##name##_one},
#include "FuzzTargets.inc"
#undef FUZZ_TARGET
};

bool runFile(FuzzOne one, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so reading past its end is caught.
    const std::vector<uint8_t> input(bytes.begin(), bytes.end());
    std::fprintf(stderr, "%s (%zu bytes)\n", path.c_str(), input.size());
    one(input.data(), input.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    FuzzOne one = nullptr;
    for (const Target& target : kTargets) {
        if (argc > 1 && std::string(argv[1]) == target.name) one = target.one;
    }
    if (argc < 3 || !one) {
        std::fprintf(stderr, "usage: %s TARGET FILE_OR_DIRECTORY...\n", argv[0]);
        return 2;
    }
    size_t ran = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(arg, error)) {
            // Sorted, so a failing run names the same file first every time.
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(arg, error)) {
                if (entry.is_regular_file(error)) files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                if (!runFile(one, file)) return 1;
                ++ran;
            }
        } else {
            if (!runFile(one, arg)) return 1;
            ++ran;
        }
    }
    if (ran == 0) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    std::fprintf(stderr, "%zu inputs ran\n", ran);
    return 0;
}
