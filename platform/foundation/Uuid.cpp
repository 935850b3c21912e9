/*
 * Generates a random UUID, unparses it as lower-case text and strips the dashes, leaving 32 hex
 * digits.
 */
#include "platform/foundation/Uuid.h"

#include <cctype>
#include <uuid/uuid.h>

namespace pf {

std::string uuidHex() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_lower(id, text);
    std::string out;
    out.reserve(32);
    for (const char* c = text; *c; ++c) {
        if (*c != '-') out += *c;
    }
    return out;
}

} // namespace pf
