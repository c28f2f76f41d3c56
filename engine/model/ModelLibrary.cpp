#include "engine/model/ModelLibrary.h"

#include "engine/NamedAssetFiles.h"

namespace engine {

namespace {

// Far above any model the game ships (the largest is under 1 MB); a larger file is refused unread.
constexpr std::size_t kMaxModelBytes = 64u << 20;

NamedAssetFiles<Model>& Files() {
    static NamedAssetFiles<Model> files({"model", "model", "model:", "models", ".glb", kMaxModelBytes},
                                        &ReadGlb);
    return files;
}

}  // namespace

void ModelLibrary::SetRoot(std::string assetsRoot) {
    Files().SetRoot(std::move(assetsRoot));
}

void ModelLibrary::Add(Model model) {
    std::string name = model.name;
    Files().Add(std::move(name), std::move(model));
}

ModelPtr ModelLibrary::Find(std::string_view nameOrUri) {
    return Files().Find(nameOrUri);
}

void ModelLibrary::Clear() {
    Files().Clear();
}

}  // namespace engine
