#pragma once
// The UI's sprite atlas: rounded panels and buttons (white, tinted by each image's colour, with a
// border for slicing) and the icons, drawn from shapes with anti-aliased edges. hr_make_ui_atlas
// writes assets/ui/UiAtlas.png and UiAtlas.json; the coin's and star's gold comes from the theme.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace tools {

struct UiAtlas {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    std::string list;                // the sprite list, as UiAtlas.json holds it
};

// `themePath` is assets/ui/Theme.json.
engine::Result<UiAtlas> MakeUiAtlas(const std::string& themePath);
// Writes UiAtlas.png and UiAtlas.json into `folder`.
engine::Result<void> WriteUiAtlas(const std::string& folder, const UiAtlas& atlas);

}  // namespace tools
