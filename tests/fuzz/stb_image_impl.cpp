// The picture decoder compiled into the picture fuzz target (the same header the shared library is
// built from), so the fuzzer sees its branches and steers by them.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
