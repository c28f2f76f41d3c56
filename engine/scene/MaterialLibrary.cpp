/*
 * Reads the materials document into a name-to-Material table shared by the whole program. Load
 * reads the file and hands its text to Parse, which builds a new table on the side and swaps it in
 * at the end, so a failure at any step leaves the old materials in place. Find then looks names up
 * in that table.
 */
#include "engine/scene/MaterialLibrary.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/FieldCodec.h"
#include "engine/json/Depth.h"

namespace engine {

// Built on first use, so it is ready however early a caller asks. The std::less<> comparator lets
// Find search with a string_view without making a string.
std::map<std::string, Material, std::less<>>& MaterialLibrary::table() {
    static std::map<std::string, Material, std::less<>> t;
    return t;
}

Result<void> MaterialLibrary::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path + ": cannot open");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

namespace {

// Keys that are absent keep the defaults of Material; an unknown key is an error, so a misspelt
// one is reported instead of ignored.
Result<void> ReadMaterial(const nlohmann::json& j, Material& m) {
    if (!j.is_object()) return TypeError("an object", j);
    FieldContext ctx;
    for (const auto& [key, value] : j.items()) {
        Result<void> r;
        if (key == "color")
            r = FieldCodec<Color>::Read(value, m.color, ctx);
        else if (key == "texture")
            r = FieldCodec<AssetRef>::Read(value, m.texture, ctx);
        else if (key == "sky")
            r = FieldCodec<bool>::Read(value, m.isSky, ctx);
        else if (key == "skyTop")
            r = FieldCodec<Color>::Read(value, m.skyTop, ctx);
        else if (key == "skyBottom")
            r = FieldCodec<Color>::Read(value, m.skyBottom, ctx);
        else if (key == "sunIntensity")
            r = FieldCodec<float>::Read(value, m.sunIntensity, ctx);
        else if (key == "fogStart")
            r = FieldCodec<float>::Read(value, m.fogStart, ctx);
        else if (key == "fogEnd")
            r = FieldCodec<float>::Read(value, m.fogEnd, ctx);
        else if (key == "glow")
            r = FieldCodec<float>::Read(value, m.glow, ctx);
        else if (key == "ambient")
            r = FieldCodec<Color>::Read(value, m.ambient, ctx);
        else
            r = Fail("unknown key");
        // Parse puts the source and material name in front, giving "source: SkyDay.glow: reason".
        if (!r) return Fail(key + ": " + r.error());
    }
    return Ok();
}

}  // namespace

Result<void> MaterialLibrary::Parse(std::string_view text, const std::string& source) {
    if (auto deep = JsonDepthError(text)) return Fail(source + ": not valid JSON: " + *deep);
    // With exceptions off, bad JSON comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Fail(source + ": not valid JSON");
    if (!doc.is_object() || !doc.contains("materials") || !doc["materials"].is_object())
        return Fail(source + ": expected {\"materials\": {...}}");
    std::map<std::string, Material, std::less<>> next;
    for (const auto& [name, body] : doc["materials"].items()) {
        Material m;
        m.name = name;
        if (auto r = ReadMaterial(body, m); !r) return Fail(source + ": " + name + "." + r.error());
        next[name] = std::move(m);
    }
    // Frees the old materials, so pointers from earlier Find calls must not be used after a
    // successful Parse.
    table() = std::move(next);
    return Ok();
}

const Material* MaterialLibrary::Find(std::string_view nameOrUri) {
    constexpr std::string_view prefix = "material:";
    if (nameOrUri.substr(0, prefix.size()) == prefix) nameOrUri.remove_prefix(prefix.size());
    auto& t = table();
    auto it = t.find(nameOrUri);
    return it == t.end() ? nullptr : &it->second;
}

}  // namespace engine
