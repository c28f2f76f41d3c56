/*
 * Holds a process-wide table from names to textures or to functions that make them, guarded by one
 * mutex. Names pass through Bare on the way in and out, so the prefixed and plain forms reach the
 * same entry, and a later Add or AddSource under a name replaces the earlier one.
 */
#include "engine/media/TextureLibrary.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex mutex;
struct Entry {
    std::shared_ptr<const Texture> texture;
    TextureLibrary::Source source;
};
std::map<std::string, Entry, std::less<>>& Table() {
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}
std::string_view Bare(std::string_view uri) {
    constexpr std::string_view prefix = "texture:";
    return uri.substr(0, prefix.size()) == prefix ? uri.substr(prefix.size()) : uri;
}
}  // namespace

void TextureLibrary::Add(std::string name, std::shared_ptr<const Texture> texture) {
    std::lock_guard lock(mutex);
    Table()[std::string(Bare(name))] = Entry{std::move(texture), {}};
}

void TextureLibrary::AddSource(std::string name, Source source) {
    std::lock_guard lock(mutex);
    Table()[std::string(Bare(name))] = Entry{nullptr, std::move(source)};
}

Result<void> TextureLibrary::Load(std::string name, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path + ": cannot open");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto tex = DecodePicture(bytes, path);
    if (!tex) return Error{tex.error()};
    // Set before name is moved away below; decoding used the path so that its errors name the
    // file.
    tex->name = std::string(Bare(name));
    Add(std::move(name), std::make_shared<Texture>(std::move(*tex)));
    return Ok();
}

std::shared_ptr<const Texture> TextureLibrary::Find(std::string_view uriOrName) {
    Source source;
    {
        std::lock_guard lock(mutex);
        auto it = Table().find(Bare(uriOrName));
        if (it == Table().end()) return nullptr;
        if (!it->second.source) return it->second.texture;
        // Copied so that it can run after the lock is released: std::mutex is not recursive, and a
        // source that called back into the library would otherwise deadlock.
        source = it->second.source;
    }
    return source();
}

void TextureLibrary::Clear() {
    std::lock_guard lock(mutex);
    Table().clear();
}

}  // namespace engine
