/*
 * Keeps one process-wide set of named sprites cut from a single picture and replaces it as a
 * whole. A load goes through Read, which opens the list and decodes the picture, and then Store,
 * which checks every entry before swapping the new map in. The public calls, apart from
 * LoadOnceInBackground, go through Settle to join a running loader thread; Read and Store do not,
 * because that thread runs them itself. loaderMutex guards the thread and its list name, mutex the
 * sprites and their source.
 */
#include "engine/media/SpriteAtlas.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::map<std::string, Sprite, std::less<>> sprites;
    std::string source;
    // A load running on its own thread (LoadOnceInBackground) and the list it reads.
    std::mutex loaderMutex;
    std::thread loader;
    std::string loading;
    // Joined before the members go: the loader still writes to them, and destroying a joinable
    // std::thread ends the program.
    ~State() {
        if (loader.joinable()) loader.join();
    }
};
State& S() {
    static State s;
    return s;
}

// Every reader of the sprites first lets a load under way finish.
void Settle() {
    State& s = S();
    // Read and Store take only mutex, so the loader can finish while this waits with loaderMutex
    // held.
    std::lock_guard lock(s.loaderMutex);
    if (s.loader.joinable()) s.loader.join();
    s.loading.clear();
}

Result<void> ReadNumbers(const nlohmann::json& j, float (&out)[4], const std::string& where) {
    if (!j.is_array() || j.size() != 4) return Fail(where + ": expected 4 numbers");
    for (std::size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number()) return Fail(where + ": expected 4 numbers");
        out[i] = j[i].get<float>();
    }
    return Ok();
}

}  // namespace

Result<void> SpriteAtlas::LoadText(std::string_view json, const std::string& place, Texture picture) {
    Settle();
    return Store(json, place, std::move(picture));
}

Result<void> SpriteAtlas::Store(std::string_view json, const std::string& place, Texture picture) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        return Fail(place + ": " + e.what());
    }
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object())
        return Fail(place + ": expected an object with \"sprites\"");
    auto texture = std::make_shared<const Texture>(std::move(picture));
    // Filled aside, so a bad entry returns with the previous atlas untouched.
    std::map<std::string, Sprite, std::less<>> sprites;
    for (const auto& [name, entry] : doc["sprites"].items()) {
        const std::string where = place + ": sprites." + name;
        if (!entry.is_object() || !entry.contains("rect"))
            return Fail(where + ": expected {\"rect\": [...]}");
        float rect[4], border[4] = {0, 0, 0, 0};
        if (auto r = ReadNumbers(entry["rect"], rect, where + ".rect"); !r) return r;
        if (entry.contains("border"))
            if (auto r = ReadNumbers(entry["border"], border, where + ".border"); !r) return r;
        // Top-left rows in the file; the sprite counts from the bottom.
        const SpriteRect lowerLeft{rect[0], static_cast<float>(texture->height) - rect[1] - rect[3], rect[2],
                                   rect[3]};
        // In a 256-high picture, rect [8, 10, 32, 20] gives y = 256 - 10 - 20 = 226. The sprites
        // share the one texture, which lives as long as any of them.
        auto sprite =
            Sprite::Create(texture, lowerLeft, {0.5f, 0.5f}, {border[0], border[1], border[2], border[3]});
        if (!sprite) return Fail(where + ": " + sprite.error());
        sprites.emplace(name, std::move(*sprite));
    }
    std::lock_guard lock(S().mutex);
    S().sprites = std::move(sprites);
    S().source = place;
    return Ok();
}

Result<void> SpriteAtlas::Load(const std::string& listPath) {
    Settle();
    return Read(listPath);
}

Result<void> SpriteAtlas::Read(const std::string& listPath) {
    std::ifstream in(listPath, std::ios::binary);
    if (!in) return Fail(listPath + ": cannot open");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string pictureName;
    try {
        // The text is parsed here just for the picture's name; Store parses it again for the
        // sprites. No usable name leaves pictureName empty, which is refused below.
        const auto doc = nlohmann::json::parse(text);
        if (doc.is_object() && doc.contains("picture") && doc["picture"].is_string())
            pictureName = doc["picture"].get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        return Fail(listPath + ": " + e.what());
    }
    // The picture lies beside the list; a name that climbs out of that folder is refused.
    if (pictureName.empty() || pictureName.find('/') != std::string::npos ||
        pictureName.find('\\') != std::string::npos || pictureName == "..")
        return Fail(listPath + ": \"picture\" must name a file beside the list");
    const std::string picturePath = (std::filesystem::path(listPath).parent_path() / pictureName).string();
    std::ifstream pin(picturePath, std::ios::binary);
    if (!pin) return Fail(picturePath + ": cannot open");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(pin)),
                                          std::istreambuf_iterator<char>());
    auto picture = DecodePicture(bytes, picturePath);
    if (!picture) return Error{picture.error()};
    // Replaces the path that DecodePicture stored: "UiAtlas.png" becomes "UiAtlas".
    picture->name = std::filesystem::path(pictureName).stem().string();
    return Store(text, listPath, std::move(*picture));
}

Result<void> SpriteAtlas::LoadOnce(const std::string& listPath) {
    Settle();
    {
        std::lock_guard lock(S().mutex);
        // A failed load leaves source as it was, so the next call tries again.
        if (S().source == listPath) return Ok();
    }
    return Load(listPath);
}

void SpriteAtlas::LoadOnceInBackground(const std::string& listPath) {
    State& s = S();
    std::lock_guard hold(s.loaderMutex);
    // The same list is already being read, or was read and nobody has settled yet.
    if (s.loading == listPath) return;
    {
        // Released before the join below: the loader needs mutex in Store, and joining with it
        // held would deadlock.
        std::lock_guard lock(s.mutex);
        if (s.source == listPath) return;
    }
    if (s.loader.joinable()) s.loader.join();
    s.loading = listPath;
    // listPath is copied into the thread because the caller's string may be gone before the read
    // ends.
    s.loader = std::thread([listPath] {
        if (auto r = Read(listPath); !r) Log::Error("scene") << r.error();
    });
}

std::optional<Sprite> SpriteAtlas::Find(std::string_view name) {
    Settle();
    if (name.substr(0, 7) == "sprite:") name.remove_prefix(7);
    std::lock_guard lock(S().mutex);
    auto it = S().sprites.find(name);
    if (it == S().sprites.end()) return std::nullopt;
    // A copy, so it stays valid after Clear or another load.
    return it->second;
}

std::vector<std::string> SpriteAtlas::Names() {
    Settle();
    std::lock_guard lock(S().mutex);
    std::vector<std::string> out;
    for (const auto& [name, s] : S().sprites) out.push_back(name);
    return out;
}

void SpriteAtlas::Clear() {
    // Without this wait, a load under way could fill the atlas again after the clear.
    Settle();
    std::lock_guard lock(S().mutex);
    S().sprites.clear();
    S().source.clear();
}

}  // namespace engine
