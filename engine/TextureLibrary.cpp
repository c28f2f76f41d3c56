#include "engine/TextureLibrary.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include <stb/stb_image.h>

namespace engine {
namespace {

// Web callbacks and the window run on the main thread, but a decode may be handed off; keep it safe.
std::mutex mutex;
std::map<std::string, std::shared_ptr<const TextureImage>, std::less<>> table;
std::uint64_t nextVersion = 1;

std::string_view Key(std::string_view nameOrUri) {
    auto colon = nameOrUri.find(':');
    return colon == std::string_view::npos ? nameOrUri : nameOrUri.substr(colon + 1);
}

}  // namespace

void TextureLibrary::Set(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) {
    auto img = std::make_shared<TextureImage>();
    img->width = width, img->height = height, img->rgba = std::move(rgba);
    std::lock_guard lock(mutex);
    img->version = nextVersion++;
    table[std::string(Key(name))] = std::move(img);
}

Result<void> TextureLibrary::Decode(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                    const std::string& source) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return Fail(source + ": no picture data");
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) return Fail(source + ": not a picture (" + stbi_failure_reason() + ")");
    std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    Set(name, w, h, std::move(rgba));
    return Ok();
}

Result<void> TextureLibrary::LoadFile(const std::string& name, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path + ": cannot open");
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    return Decode(name, bytes, path);
}

std::shared_ptr<const TextureImage> TextureLibrary::Find(std::string_view nameOrUri) {
    std::lock_guard lock(mutex);
    auto it = table.find(Key(nameOrUri));
    return it == table.end() ? nullptr : it->second;
}

void TextureLibrary::Remove(std::string_view nameOrUri) {
    std::lock_guard lock(mutex);
    if (auto it = table.find(Key(nameOrUri)); it != table.end()) table.erase(it);
}

void TextureLibrary::Clear() {
    std::lock_guard lock(mutex);
    table.clear();
}

}  // namespace engine
