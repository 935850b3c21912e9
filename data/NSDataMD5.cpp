#include "data/NSDataMD5.h"

#include "platform/foundation/Digest.h"

std::string NSDataMD5::md5(std::string_view bytes) { return pf::md5Hex(bytes); }
