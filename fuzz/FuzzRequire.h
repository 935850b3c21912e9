#pragma once
// A property a fuzz target checks: when it does not hold, the input is a finding like a
// crash, and the message says which property broke.
#include <cstdio>
#include <cstdlib>

#define FUZZ_REQUIRE(holds)                                                                                            \
    do {                                                                                                               \
        if (!(holds)) {                                                                                                \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #holds);                   \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
