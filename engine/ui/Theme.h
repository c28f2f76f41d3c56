#pragma once
// The game's colours by name, read from one file (assets/ui/Theme.json) that the scene documents and
// the picture and level generators share: a document writes "theme:Primary" where a colour goes, so a
// palette change is one edit. A name the theme does not hold fails the document's load.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"

namespace engine {

class Theme {
public:
    static constexpr std::string_view kPrefix = "theme:";

    // {"colors": {"Name": [r, g, b] | [r, g, b, a] | "#RRGGBB" | "#RRGGBBAA"}}; `place` names the
    // source in errors. A bad file changes nothing.
    static Result<void> LoadText(std::string_view json, const std::string& place);
    static Result<void> Load(const std::string& path);
    // Loads the file once per path: scene managers of one assets folder share it.
    static Result<void> LoadOnce(const std::string& path);
    // "Primary" or "theme:Primary"; nothing when the theme has no such colour.
    static std::optional<Color> Find(std::string_view name);
    static std::vector<std::string> Names();
    static std::string Source();  // the file the colours came from; empty when none is loaded
    static void Clear();
};

}  // namespace engine
