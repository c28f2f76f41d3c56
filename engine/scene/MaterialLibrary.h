#pragma once
// The materials of the game, by name. assets/materials.json:
//   {"materials": {"SkyDay": {"sky": true, "skyTop": [r,g,b], "skyBottom": [r,g,b]},
//                  "Road": {"color": [0.2, 0.2, 0.22], "texture": "texture:road"}}}
// Loading replaces the table only when the whole document is good.
#include <map>
#include <string>
#include <string_view>

#include "engine/Refs.h"
#include "engine/Result.h"
#include "engine/scene/Material.h"

namespace engine {

class MaterialLibrary {
public:
    static Result<void> Load(const std::string& path);
    // `source` names the document in errors.
    static Result<void> Parse(std::string_view text, const std::string& source);
    // By name ("SkyDay") or URI ("material:SkyDay"); null when unknown.
    static const Material* Find(std::string_view nameOrUri);
    static const Material* Find(const AssetRef& ref) { return Find(ref.uri); }
    static std::size_t Count() { return table().size(); }
    static void Clear() { table().clear(); }

private:
    static std::map<std::string, Material, std::less<>>& table();
};

}  // namespace engine
