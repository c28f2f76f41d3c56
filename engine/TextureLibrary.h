#pragma once
// Pictures by name, in memory: sprites ("sprite:coin"), texture assets ("texture:road"), decoded
// downloads and anything made at run time. Every mode keeps them; only the window uploads them, again
// whenever a name gets a new picture (its version changes).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "engine/media/Texture.h"

namespace engine {

struct NamedTexture {
    std::shared_ptr<const Texture> texture;
    std::uint64_t version = 0;  // unique per Set, across names
};

class TextureLibrary {
public:
    static void Set(std::string_view nameOrUri, std::shared_ptr<const Texture> texture);
    // PNG or JPEG bytes, checked by DecodePicture; `source` names them in errors. On failure the old
    // picture of that name stays.
    static Result<void> Decode(std::string_view nameOrUri, std::span<const std::uint8_t> bytes,
                               const std::string& source);
    static Result<void> LoadFile(std::string_view nameOrUri, const std::string& path);
    // By name or by URI with any scheme ("sprite:coin", "texture:coin" and "coin" are one picture).
    // Empty when there is none.
    static NamedTexture Find(std::string_view nameOrUri);
    static void Remove(std::string_view nameOrUri);
    static void Clear();
};

}  // namespace engine
