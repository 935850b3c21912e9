// The one translation unit that compiles the stb picture libraries.
#include "platform/foundation/LargePages.h"

#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
// A decoded picture is written whole at once: large ones on large pages.
#define STBI_MALLOC(size) pf::mallocLarge(size)
#define STBI_REALLOC(block, size) std::realloc(block, size)
#define STBI_FREE(block) std::free(block)
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

// Pictures are decoded on worker threads too: each thread needs its own failure reason.
#ifndef STBI_THREAD_LOCAL
#error "stb_image must keep its state per thread"
#endif
