#pragma once
// Textures by name, as components name them in scene documents ("texture:picker" or "picker"). Whoever
// loads pictures adds them here; a name nobody added finds nothing.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "engine/media/Texture.h"

namespace engine {

class TextureLibrary {
public:
    static void Add(std::string name, std::shared_ptr<const Texture> texture);
    // A texture made when it is looked up (a video decoding its frame on show only when something
    // draws it). Called on the looking-up thread, outside the library's lock; Add replaces it.
    using Source = std::function<std::shared_ptr<const Texture>()>;
    static void AddSource(std::string name, Source source);
    // Decodes a picture file and adds it under `name`.
    static Result<void> Load(std::string name, const std::string& path);
    static std::shared_ptr<const Texture> Find(std::string_view uriOrName);
    static void Clear();
};

}  // namespace engine
