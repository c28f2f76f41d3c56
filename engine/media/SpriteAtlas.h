#pragma once
// The UI's sprites from one atlas picture and its list (assets/ui/UiAtlas.json): every panel, button
// and icon is a rectangle of the same texture, so a page draws in a few batches. Images name a sprite
// as "sprite:Button"; a name the atlas lacks falls back to a whole picture of the texture library.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/media/Sprite.h"

namespace engine {

class SpriteAtlas {
public:
    // {"picture": "UiAtlas.png", "sprites": {"Name": {"rect": [x, y, w, h], "border": [l, b, r, t]}}}
    // with rectangles in pixels from the picture's top-left corner (as picture tools show them); the
    // picture is read from beside the list. A bad list or picture adds nothing.
    static Result<void> Load(const std::string& listPath);
    // Reads the list from text, with the decoded picture given (for tests and tools).
    static Result<void> LoadText(std::string_view json, const std::string& place, Texture picture);
    static Result<void> LoadOnce(const std::string& listPath);
    // LoadOnce on a thread of its own (the picture's decoding is milliseconds that start-up need not
    // wait for): every other call here waits for it first; its failure goes to the log.
    static void LoadOnceInBackground(const std::string& listPath);
    // "Button" or "sprite:Button".
    static std::optional<Sprite> Find(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();

private:
    static Result<void> Read(const std::string& listPath);
    static Result<void> Store(std::string_view json, const std::string& place, Texture picture);
};

}  // namespace engine
