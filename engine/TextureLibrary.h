#pragma once
// Pictures by name, in memory: sprites ("sprite:coin"), texture assets ("texture:road"), decoded
// downloads and anything made at run time. Every mode keeps them; only the window uploads them, again
// whenever a name gets a new picture (its version changes).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace engine {

struct TextureImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
    std::uint64_t version = 0;       // unique per Set, across names
};

class TextureLibrary {
public:
    static void Set(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba);
    // PNG or JPEG bytes; `source` names them in errors. The old picture stays on failure.
    static Result<void> Decode(const std::string& name, const std::vector<std::uint8_t>& bytes,
                               const std::string& source);
    static Result<void> LoadFile(const std::string& name, const std::string& path);
    // By name or by URI with any scheme ("sprite:coin", "texture:coin" and "coin" are one picture).
    static std::shared_ptr<const TextureImage> Find(std::string_view nameOrUri);
    static void Remove(std::string_view nameOrUri);
    static void Clear();
};

}  // namespace engine
