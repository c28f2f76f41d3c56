// The parser's one compiled copy (its writer needs the streams even without its own file access).
#include <fstream>
#include <sstream>
#define TINYGLTF_IMPLEMENTATION
#include "engine/model/Gltf.h"
