#pragma once
// Models by name: "model:Bike3" (or "Bike3") is <assets>/models/Bike3.glb, read once and kept. A
// model that cannot be had logs one error line the first time it is asked for and reads as null
// after that; whoever draws it falls back to its built-in shape.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Refs.h"
#include "engine/model/Model.h"

namespace engine {

using ModelPtr = std::shared_ptr<const Model>;

class ModelLibrary {
public:
    static void SetRoot(std::string assetsRoot);
    static void Add(Model model);  // replaces one of the same name
    static ModelPtr Find(std::string_view nameOrUri);
    static ModelPtr Find(const AssetRef& ref) { return Find(ref.uri); }
    static void Clear();
};

}  // namespace engine
